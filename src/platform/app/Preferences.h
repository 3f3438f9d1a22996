#pragma once
// The persistent preferences store: integer values under short keys, kept in one
// file between runs. Nothing reaches the disk until save() is called.
//
//   const int nivelMax = chuchu::Preferences::getInt("nivelMax");   // 0 when absent
//   chuchu::Preferences::raiseInt("nivelMax", 3);   // progress: never lowered by a save
//   chuchu::Preferences::save();
//
// Keys are 1 to 40 characters of [A-Za-z0-9_]; a bad key is refused with a log line.
// The file lives in the folder given to open() (--prefs DIR, or the platform's pref
// path). Until open() is called, and after openInMemory(), the store lives in memory
// only: save() then writes nothing and still succeeds (tests of game code count
// saves with saveCount()).
//
// Several copies of the game may share the folder. save() writes only the keys this
// copy changed, merged into what is on disk at that moment, under a lock on the
// folder: a key set with setInt() takes the value given (an explicit choice, such as
// a reset), a key raised with raiseInt() keeps the higher of the disk's value and
// this copy's, so a copy started earlier never takes back progress made by another.
// Keys this copy did not touch keep the disk's value, and after a save the store holds
// the merged values.
//
// Saving is atomic: a temporary file of this process is written and flushed to the
// disk, renamed over the old file, and the folder is flushed, so a crash at any moment
// leaves either the old or the new values. Each line carries its own checksum and the
// file ends with a line holding the number of keys. Reading keeps every line that
// reads well (a byte-order mark, CRLF line ends and blank lines are fine); a damaged
// file is kept beside it renamed with ".bad", with one log line saying which lines
// were set aside, and the readable values are written back at once. A file that is
// there but cannot be read (no permission) is left alone, and no save replaces it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace chuchu {

class Preferences {
public:
    static constexpr const char* kFileName = "preferences.txt";
    static constexpr std::size_t kMaxKeyLength = 40;

    // The value stored under `key`, 0 when it is absent (or the key is bad).
    static int getInt(std::string_view key);
    static bool hasKey(std::string_view key);
    // Sets the value as given, lower or higher: the next save writes exactly it.
    // Refuses a bad key with a log line and returns false.
    static bool setInt(std::string_view key, int value);
    // Raises the value to at least `value` (a lower value is no change); the next save
    // keeps the higher of this and the value on disk. For progress such as "nivelMax".
    static bool raiseInt(std::string_view key, int value);
    // Merges this copy's changes into the file. False (and one log line) when the disk
    // refused, or when the file there cannot be read.
    static bool save();

    // Reads DIR/preferences.txt (creating DIR when missing). A missing file is no keys,
    // silently; a damaged one gives its readable keys, logged and set aside; one that
    // cannot be read is no keys, logged and left alone. False only when the folder
    // cannot be made; the store then stays in memory.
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
        // Called with the temporary file complete, just before the rename (for tests
        // of another copy starting in the middle of a save).
        std::function<void()> beforeRename;
    };
    static void setFaultForTests(const Fault& fault);

    // The file's text for a set of values, and the reverse: `values` gets every line
    // that reads well, and the result says what was set aside (empty: a sound file).
    // Exposed for tests of the format.
    static std::string encode(const std::map<std::string, int, std::less<>>& values);
    static std::vector<std::string> decode(const std::string& text, std::map<std::string, int, std::less<>>& values);
};

}  // namespace chuchu
