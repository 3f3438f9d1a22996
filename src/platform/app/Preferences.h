#pragma once
// The persistent preferences store: integer values under short keys, kept in one
// file between runs. Nothing reaches the disk until save() is called.
//
//   const int nivelMax = chuchu::Preferences::getInt("nivelMax");   // 0 when absent
//   chuchu::Preferences::setInt("nivelMax", 3);
//   chuchu::Preferences::save();
//
// Keys are 1 to 40 characters of [A-Za-z0-9_]; a bad key is refused with a log line.
// The file lives in the folder given to open() (--prefs DIR, or the platform's pref
// path). Until open() is called, and after openInMemory(), the store lives in memory
// only: save() then writes nothing and still succeeds (tests of game code count
// saves with saveCount()).
//
// Saving is atomic: a temporary file is written and flushed to the disk, renamed over
// the old file, and the folder is flushed, so a crash at any moment leaves either the
// old or the new values. The file ends with a trailer holding the number of keys and a
// checksum: a missing, truncated or garbled file reads as "no keys" with one log line
// naming it, and a damaged file is kept beside it renamed with ".bad" before anything
// new is written.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace chuchu {

class Preferences {
public:
    static constexpr const char* kFileName = "preferences.txt";
    static constexpr std::size_t kMaxKeyLength = 40;

    // The value stored under `key`, 0 when it is absent (or the key is bad).
    static int getInt(std::string_view key);
    static bool hasKey(std::string_view key);
    // Refuses a bad key with a log line and returns false.
    static bool setInt(std::string_view key, int value);
    // Writes every key to the file. False (and one log line) when the disk refused.
    static bool save();

    // Reads DIR/preferences.txt (creating DIR when missing). A missing file is no keys,
    // silently; a damaged one is no keys, logged and moved aside. False only when the
    // folder cannot be made; the store then stays in memory.
    static bool open(const std::filesystem::path& folder);
    // Forgets every key and detaches from any file (tests; a run without a pref path).
    static void openInMemory();
    // The platform's folder for this game's preferences, empty when it has none.
    static std::filesystem::path defaultFolder();

    // The file in use, empty for a memory store.
    static std::filesystem::path fileOrEmpty();
    static const std::map<std::string, int, std::less<>>& all();
    // Successful save() calls since the store was opened.
    static int saveCount();

    static bool isValidKey(std::string_view key);

    // Fault injection for tests: the next saves stop as a crash would stop them.
    struct Fault {
        // Bytes of the temporary file written before the "crash" (-1: all of them).
        std::int64_t cutAfterBytes = -1;
        // Stop after the temporary file is complete, before it replaces the old file.
        bool skipRename = false;
    };
    static void setFaultForTests(const Fault& fault);

    // The file's text for a set of values, and the reverse (false when damaged, with
    // `why` set). Exposed for tests of the format.
    static std::string encode(const std::map<std::string, int, std::less<>>& values);
    static bool decode(const std::string& text, std::map<std::string, int, std::less<>>& values, std::string& why);
};

}  // namespace chuchu
