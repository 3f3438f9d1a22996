// The rating prompt and the grown-up check in front of the store link.
#include "frontend/PuertaPadres.h"
#include "frontend/rateit.h"
#include "platform/app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/Preferences.h"
#include "platform/scene/SceneLoader.h"
#include "platform/script/ScriptHooks.h"
#include "platform/time/Random.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "state/d.h"

#include <gtest/gtest.h>

#include <memory>

#include <set>

using namespace chuchu;

namespace {

const std::filesystem::path kZrate = std::filesystem::path(CHUCHU_TEST_DIR) / "fixtures/frontend/scenes/zrate.json";

class Rating : public ::testing::Test {
protected:
    void SetUp() override {
        d::resetToProgramStart();
        d::rateit = 9;  // the level flow marks the prompt as shown when it opens it
        d::texto20 = "like?";
        d::texto21 = "continue?";
        d::texto22 = "stars";
        d::texto23 = "not now";
        d::idiomaTipo = "English";
        Preferences::openInMemory();
        App::setRecordUrls(true);
        App::clearOpenedUrls();
        freshEngine();
        engine().adoptScene(SceneLoader::loadFile(kZrate, "zrate"));
    }
    void TearDown() override { App::clearOpenedUrls(); }

    GameObject& obj(const std::string& name) { return engine().scene().find(name); }
    void press(const std::string& name) { obj(name).component<UiButton>().press(); }
    rateit& prompt() { return obj("GUIplaca").component<rateit>(); }
    bool gateShown() { return obj("GUIpuerta").activeInHierarchy(); }
    // The gate's button (1 to 4) that shows the asked number, or one that does not.
    std::string numberButton(bool right) {
        const PreguntaPadres& q = prompt().preguntaActual();
        for (int i = 0; i < 4; ++i)
            if ((q.numeros[static_cast<std::size_t>(i)] == q.objetivo) == right)
                return "GUIpuertaNumero" + std::to_string(i + 1);
        return "";
    }
    void expectDeclined() {
        EXPECT_EQ(d::rateit, 9);
        EXPECT_FALSE(Preferences::hasKey("rateit"));
        EXPECT_EQ(Preferences::saveCount(), 0);
        EXPECT_TRUE(App::openedUrls().empty());
        EXPECT_EQ(engine().pendingScene(), "menu");
    }

    Engine& engine() { return *engine_; }
    // A fresh engine for each scene, so no scene request of an earlier case is left over.
    void freshEngine() {
        engine_.reset();
        engine_ = std::make_unique<Engine>();
    }
    std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST_F(Rating, FillsItsFourTexts) {
    EXPECT_EQ(obj("GUImensaje1a").component<UiText>().getText(), "like?");
    EXPECT_EQ(obj("GUImensaje1b").component<UiText>().getText(), "continue?");
    EXPECT_EQ(obj("GUImensaje2a").component<UiText>().getText(), "stars");
    EXPECT_EQ(obj("GUImensaje2b").component<UiText>().getText(), "not now");
    EXPECT_FALSE(gateShown());
}

TEST_F(Rating, NotNowReturnsToTheMenuWithoutTouchingTheStore) {
    press("GUIplacaNO");
    expectDeclined();
}

TEST_F(Rating, RateButtonOnlyOpensTheGrownUpCheck) {
    press("GUIplaca");
    EXPECT_TRUE(gateShown());
    EXPECT_EQ(d::rateit, 9);
    EXPECT_FALSE(Preferences::hasKey("rateit"));
    EXPECT_TRUE(App::openedUrls().empty());
    EXPECT_EQ(engine().pendingScene(), "");

    // The question is the one on screen, and its four numbers are on the buttons.
    const PreguntaPadres& q = prompt().preguntaActual();
    EXPECT_EQ(obj("GUIpuertaPregunta").component<UiText>().getText(), q.texto);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(obj("GUIpuertaNumero" + std::to_string(i + 1)).component<UiText>().getText(),
                  std::to_string(q.numeros[static_cast<std::size_t>(i)]));
}

TEST_F(Rating, TheCheckCoversThePromptForFingers) {
    // Touched as a finger would, through the user interface.
    const ScriptHooks::Touch& touch = *ScriptHooks::touchOrNull();
    std::string why;
    ASSERT_TRUE(touch(engine().scene(), "GUIplaca", true, why)) << why;
    touch(engine().scene(), "GUIplaca", false, why);
    ASSERT_TRUE(gateShown());
    EXPECT_FALSE(touch(engine().scene(), "GUIplacaNO", true, why)) << "the decline button is under the check";
    EXPECT_EQ(engine().pendingScene(), "");
    ASSERT_TRUE(touch(engine().scene(), numberButton(true), true, why)) << why;
    EXPECT_EQ(d::rateit, 1);
    EXPECT_EQ(engine().pendingScene(), "menu");
}

TEST_F(Rating, RightAnswerStoresSavesOpensTheStoreAndReturns) {
    press("GUIplaca");
    press(numberButton(true));
    EXPECT_EQ(d::rateit, 1);
    EXPECT_EQ(Preferences::getInt("rateit"), 1);
    EXPECT_EQ(Preferences::saveCount(), 1);
    ASSERT_EQ(App::openedUrls().size(), 1u);
    const std::string& url = App::openedUrls()[0];
    EXPECT_EQ(url.rfind("market://details?id=", 0), 0u) << url;
    EXPECT_GT(url.size(), std::string("market://details?id=").size());
    EXPECT_EQ(engine().pendingScene(), "menu");
}

TEST_F(Rating, WrongAnswerOrCancelIsNotNow) {
    for (const bool cancel : {false, true}) {
        SetUp();
        press("GUIplaca");
        press(cancel ? "GUIpuertaNO" : numberButton(false));
        expectDeclined();
        EXPECT_FALSE(gateShown());
    }
}

TEST_F(Rating, OnlyMarketAndHttpsLinksAreOpened) {
    struct Case {
        const char* link;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/apps/chuchu", true},
        {"market://details?id=org.example.trains", true},
        {"http://example.org/apps/chuchu", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://", false},
        {"HTTPS://EXAMPLE.ORG", false},
    };
    for (const Case& c : cases) {
        SetUp();
        prompt().enlace = c.link;
        Log::clearCaptured();
        const bool quiet = Log::setQuiet(true);
        press("GUIplaca");
        press(numberButton(true));
        Log::setQuiet(quiet);
        EXPECT_EQ(App::openedUrls().size(), c.opened ? 1u : 0u) << c.link;
        EXPECT_EQ(Log::captured().find("refused") != std::string::npos, !c.opened) << c.link;
        // The grown-up's choice is kept either way.
        EXPECT_EQ(Preferences::getInt("rateit"), 1);
        EXPECT_EQ(engine().pendingScene(), "menu");
    }
}

TEST(GrownUpCheck, QuestionsAreFairAndVaried) {
    std::set<int> targets;
    std::set<int> places;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Random::seed(seed);
        const PreguntaPadres q = PuertaPadres::nueva(Idioma::English);
        const std::set<int> distinct(q.numeros.begin(), q.numeros.end());
        EXPECT_EQ(distinct.size(), 4u);
        EXPECT_EQ(distinct.count(q.objetivo), 1u);
        for (int n : q.numeros) EXPECT_TRUE(PuertaPadres::numeroValido(n)) << n;
        // The number is written in words, never in the digits the buttons show.
        EXPECT_EQ(q.texto.find(std::to_string(q.objetivo)), std::string::npos) << q.texto;
        // The reversed digits are among the decoys whenever they can be asked for.
        const int reversed = (q.objetivo % 10) * 10 + q.objetivo / 10;
        if (reversed != q.objetivo && PuertaPadres::numeroValido(reversed)) {
            EXPECT_EQ(distinct.count(reversed), 1u) << q.objetivo;
        }
        targets.insert(q.objetivo);
        for (int i = 0; i < 4; ++i)
            if (q.numeros[static_cast<std::size_t>(i)] == q.objetivo) places.insert(i);
    }
    EXPECT_GT(targets.size(), 20u);
    EXPECT_EQ(places.size(), 4u);  // the right answer is not always on the same button
}

TEST(GrownUpCheck, NumbersInWords) {
    struct Case {
        int n;
        Idioma idioma;
        const char* words;
    };
    const Case cases[] = {
        {47, Idioma::English, "forty-seven"},         {22, Idioma::English, "twenty-two"},
        {47, Idioma::Spanish, "cuarenta y siete"},    {23, Idioma::Spanish, "veintitrés"},
        {26, Idioma::Spanish, "veintiséis"},          {23, Idioma::Italiano, "ventitré"},
        {47, Idioma::Italiano, "quarantasette"},      {47, Idioma::French, "quarante-sept"},
        {69, Idioma::French, "soixante-neuf"},        {33, Idioma::Portuguese, "trinta e três"},
        {47, Idioma::German, "siebenundvierzig"},     {35, Idioma::German, "fünfunddreißig"},
        {47, Idioma::Russian, "сорок семь"},          {59, Idioma::Russian, "пятьдесят девять"},
        {47, Idioma::Indonesio, "empat puluh tujuh"}, {47, Idioma::Japanese, "四十七"},
        {62, Idioma::ChinoSimplificado, "六十二"},    {62, Idioma::ChinoTradicional, "六十二"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PuertaPadres::enLetras(c.n, c.idioma), c.words);
        EXPECT_NE(PuertaPadres::pregunta(c.n, c.idioma).find(c.words), std::string::npos);
    }
    for (int n : {21, 28, 70, 18, 0, -47}) EXPECT_FALSE(PuertaPadres::numeroValido(n)) << n;
}
