#pragma once
// The developer log: stderr, never shown to the player.

#include <string>

namespace chuchu {

class Log {
public:
    // A diagnostic line for developers.
    static void dev(const std::string& line);
    // Bad data: one line naming the file (and key), as "FILE: key \"K\": what".
    static void dataError(const std::string& line);
    // Silences the log (tests that provoke errors on purpose), returning the old state.
    static bool setQuiet(bool quiet);
    // Lines written so far in this run, for tests.
    static const std::string& captured();
    static void clearCaptured();
};

}  // namespace chuchu
