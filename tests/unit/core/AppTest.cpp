/*
 * Checks the static settings of App: the language name made from a locale, the override that takes
 * its place, the links accepted for opening, and the limits of the frame rate. What one test sets
 * through these calls stays for the next, so the override and the list of links are cleared around
 * the checks. LocaleEnv does the same for the process environment, which App reads for the system
 * language.
 */
#include "platform/app/App.h"
#include "platform/app/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace chuchu;

namespace {

// Sets locale variables for one test and puts the old ones back.
class LocaleEnv {
public:
    explicit LocaleEnv(const char* lang) {
        for (const char* v : kVars) {
            const char* old = std::getenv(v);
            // Copied before unsetenv, which may invalidate the pointer from getenv. An empty
            // optional means the variable was not set, which is kept apart from set but empty.
            saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
        // With the other three unset, LANG alone decides; a machine with LC_ALL set would
        // otherwise win over the value under test. A null lang leaves all four unset.
        if (lang) setenv("LANG", lang, 1);
    }
    ~LocaleEnv() {
        for (std::size_t i = 0; i < std::size(kVars); ++i) {
            if (saved_[i]) setenv(kVars[i], saved_[i]->c_str(), 1);
            else unsetenv(kVars[i]);
        }
    }

private:
    // The order ties the two arrays together: saved_[i] holds the old value of kVars[i].
    static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

}  // namespace

TEST(App, LocalesGiveTheEnglishNamesTheGameCompares) {
    struct Case {
        const char* language;
        const char* region;
        const char* name;
    };
    // Chinese is the one language here whose name depends on the region or script: TW, HK and Hant
    // give Traditional, CN, SG and Hans Simplified, and neither gives plain "Chinese". Letter case
    // does not matter, as "ZH" with "tw" shows.
    const Case cases[] = {
        {"es", "ES", "Spanish"},          {"es", "MX", "Spanish"},
        {"en", "US", "English"},          {"fr", "CA", "French"},
        {"de", "", "German"},             {"it", "IT", "Italian"},
        {"pt", "BR", "Portuguese"},       {"pt", "PT", "Portuguese"},
        {"ru", "RU", "Russian"},          {"ja", "JP", "Japanese"},
        {"id", "ID", "Indonesian"},       {"nl", "NL", "Dutch"},
        {"zh", "TW", "ChineseTraditional"}, {"zh", "HK", "ChineseTraditional"},
        {"zh", "CN", "ChineseSimplified"}, {"zh", "SG", "ChineseSimplified"},
        {"zh", "", "Chinese"},            {"ZH", "tw", "ChineseTraditional"},
        {"xx", "YY", "Unknown"},          {"", "", "Unknown"},
        // Whole POSIX locales, as LANG holds them.
        {"zh_TW.UTF-8", "", "ChineseTraditional"}, {"zh_CN.GB2312", "", "ChineseSimplified"},
        {"zh-Hant-HK", "", "ChineseTraditional"}, {"zh_Hans", "", "ChineseSimplified"},
        {"pt_BR", "", "Portuguese"},      {"fr_FR@euro", "", "French"},
        {"C", "", "Unknown"},             {"C.UTF-8", "", "Unknown"},
        {"POSIX", "", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(App::languageName(c.language, c.region), c.name) << c.language << "_" << c.region;
}

TEST(App, SystemLanguageComesFromTheLocaleUnlessOverridden) {
    App::clearLanguageOverride();
    {
        LocaleEnv env("zh_HK.UTF-8");
        EXPECT_EQ(App::systemLanguage(), "ChineseTraditional");
    }
    {
        LocaleEnv env("C");
        EXPECT_EQ(App::systemLanguage(), "Unknown");
    }
    {
        LocaleEnv env("pt_BR.UTF-8");
        App::setLanguageOverride("French");
        EXPECT_EQ(App::systemLanguage(), "French");
        // Cleared while env is still in place, so the next check shows that the override only hid
        // the locale.
        App::clearLanguageOverride();
        EXPECT_EQ(App::systemLanguage(), "Portuguese");
    }
}

TEST(App, LinksAreRecordedWhileTestingAndNonLinksRefused) {
    const bool quiet = Log::setQuiet(true);
    App::setRecordUrls(true);
    App::clearOpenedUrls();
    EXPECT_TRUE(App::openUrl("market://details?id=org.chuchu"));
    EXPECT_TRUE(App::openUrl("https://example.org/a?b=c"));
    // Refused for lacking a scheme, having an empty one or one that starts with a digit, having
    // nothing after the colon, or holding a space or line break.
    for (const char* bad : {"", "no scheme", "details?id=x", ":nothing", "https://a b", "1http://x", "https:",
                            "file:///etc/passwd\n"})
        EXPECT_FALSE(App::openUrl(bad)) << bad;
    // Compares the whole list, so a refused link that was recorded anyway, or a changed order,
    // fails too.
    EXPECT_EQ(App::openedUrls(), (std::vector<std::string>{"market://details?id=org.chuchu", "https://example.org/a?b=c"}));
    App::clearOpenedUrls();
    Log::setQuiet(quiet);
}

TEST(App, TargetFrameRateStaysWithinBounds) {
    App::setTargetFrameRate(30);
    EXPECT_EQ(App::targetFrameRate(), 30);
    // Out of range values are clamped, not ignored: 0 becomes 1 instead of leaving the earlier 30,
    // and 100000 becomes 240.
    App::setTargetFrameRate(0);
    EXPECT_EQ(App::targetFrameRate(), 1);
    App::setTargetFrameRate(100000);
    EXPECT_EQ(App::targetFrameRate(), 240);
    App::setTargetFrameRate(30);
}
