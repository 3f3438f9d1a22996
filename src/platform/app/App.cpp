/*
 * Keeps the application-wide choices, finds the name of the system language and opens links. Most
 * choices sit in one AppState reached through state(); the setters just store, except that
 * setScreenSleepNever() also passes its choice to SDL. The language is sought in the override,
 * then in SDL's preferred locales, then in the environment. Each locale goes through
 * languageName(), and the first one with a known name wins.
 */
#include "platform/app/App.h"

#include "platform/app/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace chuchu {

namespace {

struct AppState {
    std::optional<std::string> languageOverride;
    int targetFrameRate = 30;
    bool screenSleepAllowed = true;
    bool fullscreen = false;
    bool recordUrls = false;
    std::vector<std::string> openedUrls;
};

// Built on first use, so a call made while other globals are still being constructed finds it
// ready.
AppState& state() {
    static AppState s;
    return s;
}

// Codes must be in lower case, as languageName() lowers only the text it looks up. Several codes
// may share a name: "he" and "iw" both give "Hebrew".
struct LanguageCode {
    const char* code;
    const char* name;
};

// ISO 639-1 codes (and the few 639-2 codes locales use) to the names the game compares.
constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},
    {"et", "Estonian"},   {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
    {"el", "Greek"},      {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hi", "Hindi"},      {"hu", "Hungarian"},
    {"is", "Icelandic"},  {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},
    {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"nb", "Norwegian"},  {"nn", "Norwegian"},
    {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"},
    {"sk", "Slovak"},     {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},
    {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"ms", "Malay"},      {"fa", "Persian"},
    {"gl", "Galician"},   {"ga", "Irish"},      {"sq", "Albanian"},   {"mk", "Macedonian"}, {"bn", "Bengali"},
    {"ta", "Tamil"},      {"ur", "Urdu"},       {"fil", "Filipino"},  {"tl", "Filipino"},   {"sw", "Swahili"},
    {"zh", "Chinese"},
};

// Changes ASCII letters only, so the result does not depend on the C locale; a Turkish one could
// otherwise treat "I" differently.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// Takes a region or a script in any case: "Hant" and "tw" both give the traditional name. An empty
// or other region gives plain "Chinese".
std::string chineseName(std::string_view region) {
    const std::string r = upper(region);
    if (r == "TW" || r == "HK" || r == "MO" || r == "HANT") return "ChineseTraditional";
    if (r == "CN" || r == "SG" || r == "HANS") return "ChineseSimplified";
    return "Chinese";
}

// "zh_TW.UTF-8", "zh-Hant-TW", "pt_BR", "fr_FR@euro": the language and its first region or script.
void splitLocale(std::string_view locale, std::string_view& language, std::string_view& region) {
    // Cuts the encoding and modifier first: "zh_TW.UTF-8" becomes "zh_TW". When neither is there,
    // find_first_of() gives npos and substr() keeps the whole text.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t sep = locale.find_first_of("_-");
    language = locale.substr(0, sep);
    region = {};
    if (sep == std::string_view::npos) return;
    std::string_view rest = locale.substr(sep + 1);
    region = rest.substr(0, rest.find_first_of("_-"));
    // A script ("Hant") decides Chinese better than a region that follows it.
    if (lower(language) == "zh" && region.size() != 4) {
        // Scripts have four letters, so the part after the region counts only at that length:
        // "zh-TW-Hant" ends with region "Hant", while "zh-Hant-TW" already had it and never gets
        // here.
        const std::size_t next = rest.find_first_of("_-");
        if (next != std::string_view::npos) {
            const std::string_view more = rest.substr(next + 1);
            if (more.size() == 4) region = more;
        }
    }
}

bool known(const std::string& name) { return name != "Unknown"; }

std::string fromEnvironment() {
    // LANGUAGE may list several ("fr:en"); the first known one wins.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // A variable set to nothing counts as not set, so the next one is tried.
        if (!value || !*value) continue;
        std::string_view list(value);
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            // For the last entry colon is npos, and substr() takes all that is left. An empty
            // entry, as in ":fr", gives "Unknown" and is passed over.
            const std::string name = App::languageName(list.substr(0, colon));
            if (known(name)) return name;
            if (colon == std::string_view::npos) break;
            // Can leave the list empty, as after "xx:", which ends the loop.
            list.remove_prefix(colon + 1);
        }
        // LANGUAGE is only consulted when a locale is set at all, as C libraries do.
        if (std::string(var) != "LANGUAGE") break;
    }
    return "Unknown";
}

// Checks the form only: a scheme that starts with a letter, a colon and at least one character
// after it. "mailto:" alone fails.
bool looksLikeLink(const std::string& url) {
    if (url.empty() || url.size() > 2048) return false;
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    // Read as unsigned, or the bytes of UTF-8 text above 0x7F could be negative and count as
    // control characters.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7F) return false;
    return colon + 1 < url.size();
}

}  // namespace

std::string App::languageName(std::string_view language, std::string_view region) {
    // splitLocale() takes the locale by value, so passing language as both source and result is
    // fine. With a region given, language must be the bare code, since it is not split.
    if (region.empty() && language.find_first_of("_-.@") != std::string_view::npos)
        splitLocale(language, language, region);
    const std::string code = lower(language);
    if (code == "zh") return chineseName(region);
    for (const LanguageCode& l : kLanguages)
        if (code == l.code) return l.name;
    return "Unknown";
}

std::string App::systemLanguage() {
    const AppState& s = state();
    // Returned as given, without a look in the table, so an override may be a name that no code
    // maps to.
    if (s.languageOverride) return *s.languageOverride;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string found = "Unknown";
        // SDL ends the list with an entry whose language is null; a country may be null in any
        // entry.
        for (SDL_Locale* l = locales; l->language; ++l) {
            const std::string name = languageName(l->language, l->country ? l->country : "");
            if (known(name)) {
                found = name;
                break;
            }
        }
        // SDL hands over the list as one block that the caller frees. The name found is a copy, so
        // it outlives the block.
        SDL_free(locales);
        if (known(found)) return found;
    }
    return fromEnvironment();
}

void App::setLanguageOverride(std::string name) { state().languageOverride = std::move(name); }
void App::clearLanguageOverride() { state().languageOverride.reset(); }

// Values outside the range are moved to its nearer end: 0 gives 1 and 1000 gives 240.
void App::setTargetFrameRate(int fps) { state().targetFrameRate = std::clamp(fps, 1, 240); }
int App::targetFrameRate() { return state().targetFrameRate; }

void App::setScreenSleepNever() {
    state().screenSleepAllowed = false;
    applyScreenSleep();
}

bool App::screenSleepAllowed() { return state().screenSleepAllowed; }

void App::applyScreenSleep() {
    // Without SDL video there is nothing to set yet. The choice stays stored, and this must be
    // called again once video is up.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (state().screenSleepAllowed) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

void App::setFullscreen(bool on) { state().fullscreen = on; }
bool App::fullscreen() { return state().fullscreen; }

bool App::openUrl(const std::string& url) {
    AppState& s = state();
    // Checked before the recording branch, so a recorded run refuses the same texts as a real one.
    if (!looksLikeLink(url)) {
        Log::dev("openUrl: refused \"" + url.substr(0, 80) + "\": not a link");
        return false;
    }
    if (s.recordUrls) {
        s.openedUrls.push_back(url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::dev("openUrl: " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void App::setRecordUrls(bool record) { state().recordUrls = record; }
// Refers to the live list: later openUrl() and clearOpenedUrls() calls change it, so copy it to
// keep a snapshot.
const std::vector<std::string>& App::openedUrls() { return state().openedUrls; }
void App::clearOpenedUrls() { state().openedUrls.clear(); }

namespace {
bool scriptedRun_ = false;
std::function<void()> jobWhileWindowOpens_;
}  // namespace

void App::setScriptedRun(bool scripted) { scriptedRun_ = scripted; }
bool App::scriptedRun() { return scriptedRun_; }

void App::setJobWhileWindowOpens(std::function<void()> job) { jobWhileWindowOpens_ = std::move(job); }
// Leaves an empty function behind, so a job is handed out once. Test the result before calling it:
// an empty std::function throws.
std::function<void()> App::takeJobWhileWindowOpens() { return std::exchange(jobWhileWindowOpens_, {}); }

}  // namespace chuchu
