// Every language the game speaks renders without a missing character, wraps and
// breaks lines where it should.
#include "platform/render/Image.h"
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace chuchu;

namespace {

struct Sample {
    const char* language;
    HanStyle han;
    std::vector<const char*> texts;  // the longest of the game's texts, and its two-line one last
};

// The longest texts of each language, and the two-line rating text.
const std::vector<Sample> kSamples = {
    {"English", HanStyle::simplified,
     {"Use this button to change the direction of the locomotive", "You have hooked the wagon at very high speed",
      "Support us \n Give us 5 stars"}},
    {"Spanish", HanStyle::simplified,
     {"Utiliza las flechas para controlar la velocidad de la locomotora", "¿TE GUSTA ESTE JUEGO?",
      "Apóyanos \nDanos 5 estrellas"}},
    {"Russian", HanStyle::simplified,
     {"Используйте эту кнопку, чтобы изменить направление движения локомотива",
      "Вы хотите, чтобы мы продолжили его разработку?", "Поддержите нас \n Дайте нам 5 звезд"}},
    {"French", HanStyle::simplified,
     {"Ne pas entrer en collision avec les arrêts des pistes", "Voulez-vous que nous continuions à le développer?",
      "Soutenez-nous \n Donnez-nous 5 étoiles"}},
    {"Portuguese", HanStyle::simplified,
     {"Use estas setas para controlar a velocidade da locomotiva", "VOCÊ GOSTA DESTE JOGO?",
      "Apoie-nos \n Dê-nos 5 estrelas"}},
    {"German", HanStyle::simplified,
     {"Verwenden Sie diese Pfeile, um die Geschwindigkeit der Lokomotive zu steuern",
      "Mit diesen Knöpfen können Sie die Wagen aushängen.", "MÖGEN SIE DIESES SPIEL?",
      "Unterstütze uns \n Gib uns 5 Sterne"}},
    {"Japanese", HanStyle::japanese,
     {"これらの矢印を使用して機関車の速度を制御します", "とても良い！", "このゲームは好きですか？",
      "サポートしてください \n 5つ星を与えてください"}},
    {"ChineseSimplified", HanStyle::simplified,
     {"使用这些箭头来控制机车的速度", "之前，挂上货车编号1", "您以非常高的速度钩上了货车", "支持我们 \n 给我们5星"}},
    {"ChineseTraditional", HanStyle::traditional,
     {"使用這些箭頭來控制機車的速度", "之前，掛上貨車編號1", "您以非常高的速度鉤上了貨車", "支持我們 \n 給我們5星"}},
    {"Italian", HanStyle::simplified,
     {"Usa questo pulsante per cambiare la direzione della locomotiva", "Hai agganciato il carro ad altissima velocità",
      "Sostienici \n Dacci 5 stelle"}},
    {"Indonesian", HanStyle::simplified,
     {"Anda telah mengaitkan kereta dengan kecepatan sangat tingg", "Gunakan tombol-tombol ini untuk melepas kait gerbong",
      "Dukung kami \n Berikan kami 5 bintang"}},
};

int inkRows(const Image& img) {
    int rows = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.pixel(x, y)[3] > 0) {
                ++rows;
                break;
            }
    return rows;
}

}  // namespace

TEST(Text, EveryLanguageDrawsWithNoMissingCharacterAndFitsItsLabel) {
    // A help-bubble sized label: 520 x 150 pixels, 36-pixel letters.
    const int cellW = 520, cellH = 150;
    TextStyle style;
    style.pixelSize = 36;
    Image table(cellW * 4, cellH * int(kSamples.size()));
    for (std::size_t row = 0; row < kSamples.size(); ++row) {
        const Sample& s = kSamples[row];
        style.han = s.han;
        for (std::size_t col = 0; col < s.texts.size(); ++col) {
            const TextLayout layout = TextLayouter::layout(s.texts[col], style, float(cellW), float(cellH));
            EXPECT_EQ(layout.missingGlyphs, 0) << s.language << ": " << s.texts[col];
            EXPECT_LE(layout.width(), float(cellW) + 0.5f) << s.language << ": " << s.texts[col];
            EXPECT_LE(layout.height(), float(cellH) + 0.5f) << s.language << ": " << s.texts[col];
            const Image cell = TextLayouter::draw(layout, style, cellW, cellH);
            EXPECT_GT(inkRows(cell), 10) << s.language << ": " << s.texts[col];
            // Over a sky blue, as a label stands over the 3D view.
            const std::uint8_t sky[3] = {120, 180, 235};
            for (int y = 0; y < cellH; ++y)
                for (int x = 0; x < cellW; ++x) {
                    const std::uint8_t* p = cell.pixel(x, y);
                    std::uint8_t* q = table.pixel(int(col) * cellW + x, int(row) * cellH + y);
                    for (int c = 0; c < 3; ++c) q[c] = std::uint8_t(p[c] + sky[c] * (255 - p[3]) / 255);
                    q[3] = 255;
                }
        }
        // The two-line text keeps its two lines when there is room for both.
        const TextLayout twoLines = TextLayouter::layout(s.texts.back(), style, 1000, 400);
        EXPECT_EQ(twoLines.lines.size(), 2u) << s.language;
    }
    // Kept beside the test run for a look by eye.
    std::string why;
    const auto out = std::filesystem::temp_directory_path() / "chuchu_text_table.png";
    EXPECT_TRUE(writePng(out.string(), table, why)) << why;
}

TEST(Text, WrapsAtSpacesAndBetweenCjkCharactersNeverBeforeClosingPunctuation) {
    TextStyle style;
    style.pixelSize = 30;
    style.shrinkToFit = false;
    const TextLayout latin = TextLayouter::layout("Use these buttons to change track", style, 260, 0);
    EXPECT_GE(latin.lines.size(), 2u);
    for (const TextLine& l : latin.lines) EXPECT_LE(l.width, 260.5f);

    const TextLayout cjk = TextLayouter::layout("使用这些箭头来控制机车的速度", style, 200, 0);
    EXPECT_GE(cjk.lines.size(), 2u);
    for (const TextLine& l : cjk.lines) EXPECT_LE(l.width, 200.5f);

    // 6 characters fit on a line of 200 px at 30 px; the 7th is "！", which must not lead a line.
    const TextLayout punct = TextLayouter::layout("很好很好很好！", style, 6 * 30 + 5, 0);
    ASSERT_EQ(punct.lines.size(), 2u);
    EXPECT_GE(punct.lines[1].glyphs.size(), 2u);

    // "\n" breaks even with room to spare, and an empty text lays out nothing visible.
    EXPECT_EQ(TextLayouter::layout("Error\n", style, 1000, 0).lines.size(), 2u);
    EXPECT_EQ(TextLayouter::layout("", style, 1000, 0).width(), 0);
}

TEST(Text, TooLongForItsBoxShrinksAndMissingCharactersAreCounted) {
    TextStyle style;
    style.pixelSize = 48;
    const TextLayout fitted =
        TextLayouter::layout("Verwenden Sie diese Pfeile, um die Geschwindigkeit der Lokomotive zu steuern", style, 300, 120);
    EXPECT_LT(fitted.pixelSize, 48);
    EXPECT_LE(fitted.height(), 120.5f);
    // Linear B and a broken UTF-8 byte: no font has them, and the count says so.
    EXPECT_EQ(TextLayouter::layout("a\xF0\x90\x80\x80 b \xFF", style, 0, 0).missingGlyphs, 2);
}
