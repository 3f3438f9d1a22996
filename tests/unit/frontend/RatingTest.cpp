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

#include <functional>
#include <memory>
#include <set>

using namespace chuchu;

namespace {

// Plays the rating prompt through its buttons and checks what each path leaves behind. Pressing
// the rate button shows the check; two right digits store the choice, open the link and ask for
// the menu scene, while a wrong number, cancel or the decline button just asks for the menu. The
// choice, the preferences and the recorded links live outside the engine, so the first fixture
// resets them as well as building a new engine. The later tests use the check without the prompt,
// with callbacks that count its outcomes, and compare its questions and number words directly.
const std::filesystem::path kZrate = std::filesystem::path(CHUCHU_TEST_DIR) / "fixtures/frontend/scenes/zrate.json";

class Rating : public ::testing::Test {
protected:
    // Some tests also call this by hand inside a loop to start a new case, so it has to reset all
    // that a case can change, not just what a new fixture object would hold.
    void SetUp() override {
        d::resetToProgramStart();
        d::rateit = 9;  // the level flow marks the prompt as shown when it opens it
        d::texto20 = "like?";
        d::texto21 = "continue?";
        d::texto22 = "stars";
        d::texto23 = "not now";
        d::idiomaTipo = "English";
        // An empty store with no saves yet is what lets expectDeclined ask for a missing key and a
        // save count of 0.
        Preferences::openInMemory();
        App::setRecordUrls(true);
        App::clearOpenedUrls();
        freshEngine();
        // Comes after the texts and the language are set: the tests run no frame, so the labels
        // must already be filled when this returns.
        engine().adoptScene(SceneLoader::loadFile(kZrate, "zrate"));
    }
    void TearDown() override { App::clearOpenedUrls(); }

    GameObject& obj(const std::string& name) { return engine().scene().find(name); }
    void press(const std::string& name) { obj(name).component<UiButton>().press(); }
    rateit& prompt() { return obj("GUIplaca").component<rateit>(); }
    PuertaPadres& gate() { return obj("GUIpuerta").component<PuertaPadres>(); }
    bool gateShown() { return obj("GUIpuerta").activeInHierarchy(); }
    // Types a number on the check's keypad, digit by digit.
    void type(const std::string& digits) {
        for (char c : digits) press(std::string("GUIpuertaTecla") + c);
    }
    // Read it after the check is opened, and again after each opening, since the question changes.
    // The tests index the result as two digits, such as "47".
    std::string asked() { return std::to_string(gate().preguntaActual().objetivo); }
    // Relies on the 9 that SetUp puts in d::rateit: a declined prompt must leave that value alone,
    // so any write of another value shows here.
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
        // The old engine is destroyed first; assignment alone would construct the new one while
        // the old one was still alive.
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

// Opening the check must have no lasting effect: nothing stored, no link and no scene request
// until a second digit decides.
TEST_F(Rating, RateButtonOnlyOpensTheGrownUpCheck) {
    press("GUIplaca");
    EXPECT_TRUE(gateShown());
    EXPECT_EQ(d::rateit, 9);
    EXPECT_FALSE(Preferences::hasKey("rateit"));
    EXPECT_TRUE(App::openedUrls().empty());
    EXPECT_EQ(engine().pendingScene(), "");

    // The question on screen asks for a number in words; the keypad has the ten digits.
    EXPECT_EQ(obj("GUIpuertaPregunta").component<UiText>().getText(), gate().preguntaActual().texto);
    EXPECT_EQ(obj("GUIpuertaTecleado").component<UiText>().getText(), "_ _");
    for (int digit = 0; digit <= 9; ++digit)
        EXPECT_EQ(obj("GUIpuertaTecla" + std::to_string(digit)).component<UiText>().getText(), std::to_string(digit));

    // One digit shows on the card and decides nothing yet.
    type(asked().substr(0, 1));
    // For 47 the card reads "4 _" here, against "_ _" before the first key.
    EXPECT_EQ(obj("GUIpuertaTecleado").component<UiText>().getText(), asked().substr(0, 1) + " _");
    EXPECT_TRUE(gateShown());
    EXPECT_EQ(engine().pendingScene(), "");
}

// The press helper calls a button directly, even one hidden under the card, so it can't show
// whether the card blocks the prompt. The touch hook goes by what a finger can reach, and returns
// false for a covered button.
TEST_F(Rating, TheCheckCoversThePromptForFingers) {
    // Touched as a finger would, through the user interface.
    const ScriptHooks::Touch& touch = *ScriptHooks::touchOrNull();
    std::string why;
    ASSERT_TRUE(touch(engine().scene(), "GUIplaca", true, why)) << why;
    // A tap is a touch down (true) followed by a lift (false); only the result of the touch down
    // is checked.
    touch(engine().scene(), "GUIplaca", false, why);
    ASSERT_TRUE(gateShown());
    EXPECT_FALSE(touch(engine().scene(), "GUIplacaNO", true, why)) << "the decline button is under the check";
    EXPECT_EQ(engine().pendingScene(), "");
    // The asked number is read once, before the loop, so the second digit still belongs to the
    // question that the first one began to answer.
    for (char c : asked()) {
        const std::string key = std::string("GUIpuertaTecla") + c;
        ASSERT_TRUE(touch(engine().scene(), key, true, why)) << why;
        touch(engine().scene(), key, false, why);
    }
    EXPECT_EQ(d::rateit, 1);
    EXPECT_EQ(engine().pendingScene(), "menu");
}

TEST_F(Rating, RightAnswerStoresSavesOpensTheStoreAndReturns) {
    press("GUIplaca");
    type(asked());
    EXPECT_FALSE(gateShown());
    EXPECT_EQ(d::rateit, 1);
    EXPECT_EQ(Preferences::getInt("rateit"), 1);
    EXPECT_EQ(Preferences::saveCount(), 1);
    ASSERT_EQ(App::openedUrls().size(), 1u);
    const std::string& url = App::openedUrls()[0];
    // rfind with position 0 can match only at the start, so this is a prefix test; the size check
    // after it makes sure an id follows.
    EXPECT_EQ(url.rfind("market://details?id=", 0), 0u) << url;
    EXPECT_GT(url.size(), std::string("market://details?id=").size());
    EXPECT_EQ(engine().pendingScene(), "menu");
}

TEST_F(Rating, WrongAnswerOrCancelIsNotNow) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> taps;  // from the asked number
    };
    // No entry may produce the asked number by accident. Reversing 47 gives 74, but 44 would give
    // itself, so 00 is typed instead; a second digit of 9 is replaced by 8. The wrong first digit
    // relies on no question starting with 1. In the last case the right digits arrive after cancel
    // has closed the card, and must not count.
    const Case cases[] = {
        {"cancel", [](const std::string&) { return std::string("X"); }},
        {"the digits the other way round",
         [](const std::string& n) { return n[0] == n[1] ? std::string("00") : std::string{n[1], n[0]}; }},
        {"a wrong second digit", [](const std::string& n) { return std::string{n[0], n[1] == '9' ? '8' : '9'}; }},
        {"a wrong first digit", [](const std::string& n) { return std::string{'1', n[1]}; }},
        {"the right digits after cancel", [](const std::string& n) { return "X" + n; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest runs SetUp once per test, not per case, so each case calls it for a new
        // scene, question and store.
        SetUp();
        press("GUIplaca");
        for (char t : c.taps(asked())) press(t == 'X' ? std::string("GUIpuertaNO") : std::string("GUIpuertaTecla") + t);
        expectDeclined();
        EXPECT_FALSE(gateShown());
    }
}

TEST_F(Rating, OnlyMarketAndHttpsLinksAreOpened) {
    struct Case {
        const char* link;
        bool opened;
    };
    // The refused links cover other schemes, a space inside the address, an https link with
    // nothing after the slashes, and a scheme in capitals.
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
        // Emptied for each case, or a "refused" line from an earlier link would satisfy the check
        // below.
        Log::clearCaptured();
        // setQuiet hands back the former setting, which is restored once the link has been tried.
        const bool quiet = Log::setQuiet(true);
        press("GUIplaca");
        type(asked());
        Log::setQuiet(quiet);
        EXPECT_EQ(App::openedUrls().size(), c.opened ? 1u : 0u) << c.link;
        EXPECT_EQ(Log::captured().find("refused") != std::string::npos, !c.opened) << c.link;
        // The grown-up's choice is kept either way.
        EXPECT_EQ(Preferences::getInt("rateit"), 1);
        EXPECT_EQ(engine().pendingScene(), "menu");
    }
}

TEST(GrownUpCheck, QuestionsAreVariedAndInWords) {
    std::set<int> targets;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        // Seeding makes each question repeatable, so a failure comes back on the next run.
        Random::seed(seed);
        const PreguntaPadres q = PuertaPadres::nueva(Idioma::English);
        EXPECT_TRUE(PuertaPadres::numeroValido(q.objetivo)) << q.objetivo;
        // The number is written in words, never in the digits the keys show.
        EXPECT_EQ(q.texto.find(std::to_string(q.objetivo)), std::string::npos) << q.texto;
        targets.insert(q.objetivo);
    }
    // The set counts a repeated number once, so the 200 draws must give at least 26 different
    // ones.
    EXPECT_GT(targets.size(), 25u);
}

// The check on its own, over any canvas, with its own destinations: where a grown-up
// corner would put it.
class GrownUpCheckOnItsOwn : public ::testing::Test {
protected:
    void SetUp() override {
        d::resetToProgramStart();
        d::idiomaTipo = "English";
        engine.adoptScene(SceneLoader::loadFile(std::filesystem::path(CHUCHU_TEST_DIR) / "fixtures/frontend/scenes/puerta.json", "puerta"));
        // The card is built under GUIesquina, and the pointer kept here is valid only while the
        // engine's scene holds it.
        gate = &PuertaPadres::construye(engine.scene().find("GUIesquina"));
    }
    void press(const std::string& name) { engine.scene().find(name).component<UiButton>().press(); }
    Engine engine;
    PuertaPadres* gate = nullptr;
};

TEST_F(GrownUpCheckOnItsOwn, RandomTapsPassAtMostOnceInAHundred) {
    // Every number that can be asked, and every two taps a child can make on the card:
    // ten digit keys and the cancel button.
    std::vector<std::string> keys;
    for (int digit = 0; digit <= 9; ++digit) keys.push_back("GUIpuertaTecla" + std::to_string(digit));
    // Cancel goes last so that the first ten entries are exactly the digit keys, which is what
    // nKeys = 10 selects.
    keys.push_back("GUIpuertaNO");
    for (const bool withCancel : {false, true}) {
        const std::size_t nKeys = withCancel ? keys.size() : 10;
        long tries = 0, passes = 0;
        for (int n = 0; n < 100; ++n) {
            if (!PuertaPadres::numeroValido(n)) continue;
            for (std::size_t a = 0; a < nKeys; ++a)
                for (std::size_t b = 0; b < nKeys; ++b) {
                    int right = 0, wrong = 0;
                    // The question is fixed to n instead of drawn, and its text plays no part. The
                    // counters are new for each pair, so a second call from either callback would
                    // show.
                    gate->abre({n, "q"}, [&] { ++right; }, [&] { ++wrong; });
                    press(keys[a]);
                    // If the first tap was cancel, this one lands on a closed card and must not
                    // decide again.
                    press(keys[b]);
                    // Two taps always decide, once, and close the check.
                    EXPECT_EQ(right + wrong, 1) << n << " " << keys[a] << " " << keys[b];
                    EXPECT_FALSE(gate->abierta());
                    ++tries;
                    passes += right;
                }
        }
        SCOPED_TRACE(withCancel ? "with the cancel button" : "digits only");
        EXPECT_GT(tries, 0);
        // Multiplied out to stay in whole numbers. Digits alone give 100 pairs per number, so one
        // pass is exactly 1 in 100; with cancel there are 121 pairs, so the share is lower.
        EXPECT_LE(passes * 100, tries);  // at most 1 in 100
        // Each valid number is tried with nKeys * nKeys pairs, so the division gives how many
        // numbers were tried.
        EXPECT_EQ(passes, tries / long(nKeys * nKeys));  // exactly one way through per number
    }
}

TEST_F(GrownUpCheckOnItsOwn, ARightAnswerLeadsWhereTheCallerSaysAndAWrongOneBack) {
    int right = 0, wrong = 0;
    gate->abre({47, "q"}, [&] { ++right; }, [&] { ++wrong; });
    press("GUIpuertaTecla4");
    press("GUIpuertaTecla7");
    EXPECT_EQ(right, 1);
    EXPECT_EQ(wrong, 0);
    // Opened again, a new question: a wrong number goes back, once, and closes the card.
    gate->abre([&] { ++right; }, [&] { ++wrong; });
    EXPECT_TRUE(engine.scene().find("GUIpuerta").activeInHierarchy());
    const std::string n = std::to_string(gate->preguntaActual().objetivo);
    press("GUIpuertaTecla" + std::string(1, n[0]));
    // Picks a digit that can't be right: for 47 the taps are 4, 0, 7. The check closes at the 0,
    // so the late 7 must neither complete 47 nor count as a second wrong answer.
    press(n[1] == '0' ? "GUIpuertaTecla1" : "GUIpuertaTecla0");
    press("GUIpuertaTecla" + std::string(1, n[1]));
    EXPECT_EQ(right, 1);
    EXPECT_EQ(wrong, 1);
    EXPECT_FALSE(engine.scene().find("GUIpuerta").activeInHierarchy());
}

TEST(GrownUpCheck, NumbersInWords) {
    struct Case {
        int n;
        Idioma idioma;
        const char* words;
    };
    // The samples include the places where the wording is irregular: Spanish 23 is one word but 47
    // is three, and German puts the unit before the ten.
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
