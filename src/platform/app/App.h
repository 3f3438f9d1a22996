#pragma once
// Application services the game asks for: the system language, the frame rate,
// screen sleep and opening a link outside the game.
//
//   d::idiomaTipo = chuchu::App::systemLanguage();   // "Spanish", "ChineseTraditional", "Unknown"
//   chuchu::App::setTargetFrameRate(30);
//   chuchu::App::setScreenSleepNever();
//   chuchu::App::openUrl(link);

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace chuchu {

class App {
public:
    // The device's language as its English name: "English", "Spanish", "French", "German",
    // "Italian", "Portuguese", "Russian", "Japanese", "Korean", "Dutch", "Indonesian",
    // "Chinese" (no region), "ChineseSimplified", "ChineseTraditional", ..., or "Unknown".
    // Read from the OS's preferred locales (then LC_ALL, LC_MESSAGES, LANG), unless
    // setLanguageOverride() (--lang) named one.
    static std::string systemLanguage();
    static void setLanguageOverride(std::string name);
    static void clearLanguageOverride();
    // The name for one locale: language code ("pt", "zh") and region ("BR", "TW", or
    // a script such as "Hant"; may be empty). Also accepts a whole POSIX locale in
    // `language` ("zh_TW.UTF-8", "pt_BR", "fr_FR@euro"). "Unknown" when not known.
    static std::string languageName(std::string_view language, std::string_view region = {});

    // Frames per second the windowed main loop paces itself to (default 30; values are
    // kept within 1 to 240). Headless runs ignore it: their frames are 1/30 s.
    static void setTargetFrameRate(int framesPerSecond);
    static int targetFrameRate();

    // Keeps the screen from dimming while the game runs (applied to the window when
    // there is one, and again when one is made).
    static void setScreenSleepNever();
    static bool screenSleepAllowed();
    // For the window module: applies the screen-sleep choice to the video system.
    static void applyScreenSleep();

    // Full screen or a window. Taken by the window at its next frame (and when one is
    // made); F11 toggles it too. Headless runs keep the choice and show nothing.
    static void setFullscreen(bool on);
    static bool fullscreen();

    // Opens a link in the platform (browser, app store). Returns false, with a log
    // line, for a text that is not a link (no scheme, spaces or control characters).
    // While recording (tests, headless runs), links are kept in openedUrls() instead.
    static bool openUrl(const std::string& url);
    static void setRecordUrls(bool record);
    static const std::vector<std::string>& openedUrls();
    static void clearOpenedUrls();

    // A play script drives this run: helpers meant for a child at the screen (hints
    // after a pause) stay off unless the script asks for them.
    static void setScriptedRun(bool scripted);
    static bool scriptedRun();

    // Work that needs no window, run while the game's next window opens (the window
    // runs it, see Window.h): loading the GL driver keeps the opening thread busy for
    // tens of milliseconds. The job keeps what it throws (it may run on a worker). One
    // job at a time; an empty one takes back a job that no window has taken.
    static void setJobWhileWindowOpens(std::function<void()> job);
    static std::function<void()> takeJobWhileWindowOpens();
};

}  // namespace chuchu
