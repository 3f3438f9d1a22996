// Every language the game speaks renders without a missing character, wraps and
// breaks lines where it should, and no label can ask for more than the limits.
#include "platform/render/Image.h"
#include "platform/render/TextLabel.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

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

int cjkFacesOpen(const FontChain& chain) {
    const std::vector<std::string> open = chain.files(true);
    return int(std::count_if(open.begin(), open.end(), [](const std::string& f) { return f.find("CJK") != std::string::npos; }));
}

// The CJK faces open only once a character asks for one, and then the one of the text's Han shapes.
TEST(Text, CjkFacesOpenWhenACharacterNeedsThem) {
    TextStyle style;
    style.pixelSize = 32;
    FontChain chain;
    ASSERT_FALSE(chain.files().empty());
    ASSERT_FALSE(chain.files(true).empty()) << "the first face opens with the chain";
    // Latin letters with their accents, and Cyrillic: no CJK face.
    for (const Sample& s : kSamples)
        if (s.han == HanStyle::simplified && s.language != std::string("ChineseSimplified"))
            for (const char* text : s.texts) {
                EXPECT_EQ(TextLayouter::layout(text, style, 520, 150, chain).missingGlyphs, 0) << text;
                EXPECT_EQ(cjkFacesOpen(chain), 0) << text;
            }

    struct Case {
        const char* text;
        HanStyle han;
        const char* family;  // of the face that draws its first character
    };
    const std::vector<Case> cases = {
        {"简体中文", HanStyle::simplified, "Noto Sans CJK SC"},
        {"繁體中文", HanStyle::traditional, "Noto Sans CJK TC"},
        {"日本語", HanStyle::japanese, "Noto Sans CJK JP"},
        // Kana make the whole text Japanese, whatever the style says.
        {"きかんしゃ", HanStyle::simplified, "Noto Sans CJK JP"},
    };
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        style.han = c.han;
        const TextLayout layout = TextLayouter::layout(c.text, style, 520, 150, chain);
        EXPECT_EQ(layout.missingGlyphs, 0);
        ASSERT_FALSE(layout.lines.empty());
        ASSERT_FALSE(layout.lines[0].glyphs.empty());
        EXPECT_STREQ(layout.lines[0].glyphs[0].face->family_name, c.family);
        EXPECT_GE(cjkFacesOpen(chain), opened);
        opened = cjkFacesOpen(chain);
        EXPECT_GT(inkRows(TextLayouter::draw(layout, style, 520, 150)), 10);
    }
    EXPECT_EQ(opened, 3);
}

// Labels drawn on two threads at once from one chain, at different sizes, come out as
// each comes out alone (a face holds one size at a time).
TEST(Text, TwoThreadsDrawingFromOneChainDrawWhatEachDrawsAlone) {
    FontChain chain;
    struct Job {
        const char* text;
        float size;
        Image alone, together;
    };
    std::vector<Job> jobs = {{"Use this button to change the direction of the locomotive", 36, {}, {}},
                             {"使用这些箭头来控制机车的速度 Level 7", 21, {}, {}}};
    auto draw = [&chain](const Job& j) {
        TextStyle style;
        style.pixelSize = j.size;
        style.shrinkToFit = false;
        return TextLayouter::draw(TextLayouter::layout(j.text, style, 400, 0, chain), style, 400, 200);
    };
    for (Job& j : jobs) j.alone = draw(j);
    for (int round = 0; round < 20; ++round) {
        std::thread other([&] { jobs[1].together = draw(jobs[1]); });
        jobs[0].together = draw(jobs[0]);
        other.join();
        for (const Job& j : jobs) ASSERT_EQ(j.together.rgba, j.alone.rgba) << j.text << ", round " << round;
    }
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

TEST(Text, BreaksIntoEvenLinesAndKeepsKinsoku) {
    TextStyle style;
    style.pixelSize = 30;
    style.shrinkToFit = false;
    struct Case {
        const char* text;
        float width;
        std::size_t lines;
        std::vector<const char*> notFirst;  // what no line may start with
    };
    // Greedy filling would leave "す", "ね" or "locomotive" alone on the last line.
    const std::vector<Case> cases = {
        {"これらの矢印を使用して機関車の速度を制御します", 11 * 30 + 10, 3, {"す"}},
        {"ちょっとまってね", 7 * 30 + 10, 2, {"ね", "ょ"}},
        {"きっぷをかってください。", 11 * 30 + 10, 2, {"。", "っ"}},
        {"Use these arrows to control the speed of the locomotive", 760, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout layout = TextLayouter::layout(c.text, style, c.width, 0);
        ASSERT_EQ(layout.lines.size(), c.lines);
        float shortest = layout.lines[0].width, longest = shortest;
        for (const TextLine& l : layout.lines) {
            shortest = std::min(shortest, l.width);
            longest = std::max(longest, l.width);
        }
        EXPECT_GT(shortest, 0.65f * longest) << layout.lines.front().text << " / " << layout.lines.back().text;
        for (const TextLine& l : layout.lines)
            for (const char* bad : c.notFirst) EXPECT_NE(l.text.rfind(bad, 0), 0u) << l.text;
    }
    // Japanese breaks where phrases meet rather than inside a word, when that keeps
    // the lines about even: after "して", not inside "機関車".
    const TextLayout phrases = TextLayouter::layout("これらの矢印を使用して機関車の速度を制御します", style, 12 * 30 + 10, 0);
    ASSERT_EQ(phrases.lines.size(), 2u);
    EXPECT_EQ(phrases.lines[0].text, "これらの矢印を使用して");
    // A word wider than the box keeps its line whole instead of being cut.
    const TextLayout word = TextLayouter::layout("Geschwindigkeit der Lokomotive", style, 120, 0);
    ASSERT_EQ(word.lines.size(), 3u);
    EXPECT_EQ(word.lines[0].text, "Geschwindigkeit");
    // An opening bracket stays with what it opens.
    const TextLayout bracket = TextLayouter::layout("ボタン「すすむ」をおす", style, 3 * 30 + 10, 0);
    ASSERT_GE(bracket.lines.size(), 2u);
    for (const TextLine& l : bracket.lines)
        EXPECT_FALSE(l.text.size() >= 3 && l.text.compare(l.text.size() - 3, 3, "「") == 0) << l.text;
}

TEST(Text, WhatALabelMayAskIsClampedAndAbsurdSizesDoNotLoad) {
    // A canvas of reference [1, 1] on a 1280 x 720 screen scales by 1280: a 400-unit
    // font would ask for letters of half a million pixels and an outline as wide.
    UiText text;
    text.text = "Level 7";
    text.fontSize = 400;
    UiNode node;
    node.local = Rect{-330, -35, 660, 70};
    node.toScreen.m = glm::mat2(Vec2(1280, 0), Vec2(0, -1280));
    const TextLabel label = TextLabel::of(text, node, HanStyle::simplified);
    EXPECT_LE(label.style.pixelSize, TextLimits::maxPixelSize);
    EXPECT_LE(label.width, TextLimits::maxBox);
    EXPECT_LE(label.pad, TextLimits::maxPad);

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Worst {
        float pixelSize, outlinePixels, boxWidth, boxHeight;
        int pad;
    };
    for (const Worst& w : std::vector<Worst>{{1e9f, 1e9f, 1e9f, 1e9f, std::numeric_limits<int>::max()},
                                             {nan, nan, nan, nan, -5},
                                             {inf, inf, -inf, inf, 0},
                                             {-3, -1, 0, 0, 1 << 30}}) {
        TextStyle style;
        style.pixelSize = w.pixelSize;
        style.outlinePixels = w.outlinePixels;
        const TextLayout layout = TextLayouter::layout("Dukung kami \n Berikan kami 5 bintang", style, w.boxWidth, w.boxHeight);
        EXPECT_LE(layout.pixelSize, TextLimits::maxPixelSize);
        const Image img = TextLayouter::draw(layout, style, int(std::min(w.boxWidth, 1e9f)), int(std::min(w.boxHeight, 1e9f)), w.pad);
        EXPECT_LE(img.width, TextLimits::maxBox + 2 * TextLimits::maxPad);
        EXPECT_LE(long(img.width - 2 * TextLimits::maxPad) * long(img.height - 2 * TextLimits::maxPad), TextLimits::maxArea);
    }

    // Scene data asking for such sizes does not load, and the line says where and what.
    struct Bad {
        const char* component;
        const char* key;
    };
    for (const Bad& b : std::vector<Bad>{{R"({"type": "Canvas", "referenceResolution": [1, 1]})", "Canvas.referenceResolution"},
                                         {R"({"type": "Canvas", "referenceResolution": [1280, 1e9]})", "Canvas.referenceResolution"},
                                         {R"({"type": "Canvas", "match": -2})", "Canvas.match"},
                                         {R"({"type": "UiText", "fontSize": 1e7})", "UiText.fontSize"},
                                         {R"({"type": "UiText", "fontSize": -20})", "UiText.fontSize"}}) {
        const std::string scene = std::string(R"({"objects": [{"name": "CANVAS", "components": [)") + b.component + "]}]}";
        try {
            SceneLoader::loadText(scene, "tiny.json", "tiny");
            ADD_FAILURE() << b.component << " loaded";
        } catch (const DataError& e) {
            const std::string line = e.what();
            EXPECT_NE(line.find("tiny.json"), std::string::npos) << line;
            EXPECT_NE(line.find(b.key), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
    }
}
