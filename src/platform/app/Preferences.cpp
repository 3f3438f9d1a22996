#include "platform/app/Preferences.h"

#include "platform/app/Log.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include "platform/web/WebStorage.h"
#endif

namespace chuchu {

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

constexpr const char* kHeaderPrefix = "chuchu-preferences ";
// Version 2 gives every line its own checksum; version 1 had one for the whole file.
constexpr const char* kHeader = "chuchu-preferences 2";
constexpr const char* kHeaderV1 = "chuchu-preferences 1";
// The store holds a handful of integers: a bigger file is not ours.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// How a save merges a key this copy changed with the disk's value: `set` writes ours,
// `raise` the higher of the two, `fill` ours only where the disk has none.
enum class Rule { set, raise, fill };

struct Store {
    Values values;
    // The values as last read from or written to the file: keys missing from `values`
    // since then were deleted by this copy.
    Values base;
    // Keys this copy wrote since then, and how a save merges each one.
    std::map<std::string, Rule, std::less<>> changed;
    fs::path file;  // empty: memory only
    int saves = 0;
    Preferences::Fault fault;
};

Store& store() {
    static Store s;
    return s;
}

std::uint32_t crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string hex8(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", unsigned(v));
    return text;
}

bool parseInt(std::string_view text, long long& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string errnoText() { return std::strerror(errno); }

// Writes all of `bytes`, or only the first `limit` of them when a crash is simulated.
bool writeAll(int fd, const std::string& bytes, std::int64_t limit) {
    std::size_t want = bytes.size();
    if (limit >= 0 && std::uint64_t(limit) < want) want = std::size_t(limit);
    std::size_t done = 0;
    while (done < want) {
        const ssize_t n = ::write(fd, bytes.data() + done, want - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// An exclusive lock on the preferences folder, held by a save from reading the file
// to renaming the new one, so that two copies never merge from the same old file.
// Where the file system has no locks, saving goes on without one.
class FolderLock {
public:
    FolderLock(const fs::path& folder, bool wait) {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        int r;
        do r = ::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB));
        while (r != 0 && errno == EINTR);
        held_ = r == 0;
        busy_ = r != 0 && errno == EWOULDBLOCK;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Another copy holds the lock (only when not waiting for it).
    bool busy() const { return busy_; }
    bool held() const { return held_; }
    // The rename itself must reach the disk, or a power cut could bring the old file back.
    void syncFolder() const {
        if (fd_ >= 0) ::fsync(fd_);
    }

private:
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
};

// One temporary name per process, so that two copies of the game saving at once
// never write into the same temporary file.
fs::path tempFileFor(const fs::path& file) {
    return fs::path(file.string() + ".tmp" + std::to_string(::getpid()));
}

// Temporary files left by saves that never finished: the file they were for is still
// whole. A save holds the folder lock while its temporary file exists, so this runs
// only while the lock is free, and even then spares the files of live processes.
void removeStaleTempFiles(const fs::path& file) {
    FolderLock lock(file.parent_path(), false);
    if (lock.busy()) return;
    std::error_code ec;
    const std::string prefix = file.filename().string() + ".tmp";
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        long long pid = 0;
        const bool stale = !parseInt(std::string_view(name).substr(prefix.size()), pid) || pid <= 0 ||
                           pid == ::getpid() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        if (stale) fs::remove(entry.path(), ec);
    }
}

// A free name beside the damaged file, so that an older damaged file is kept as well;
// empty when every name is taken.
fs::path badFileOrEmpty(const fs::path& file) {
    std::error_code ec;
    fs::path candidate = file.string() + ".bad";
    for (int i = 2; fs::exists(candidate, ec) || ec; ++i) {
        if (i >= 100) return {};
        candidate = file.string() + "." + std::to_string(i) + ".bad";
    }
    return candidate;
}

enum class Disk { missing, sound, damaged, unreadable };

// Reads the file as it is now. A damaged file gives its readable values, is renamed
// aside and is described by one log line; one that cannot be read is left alone.
Disk readDisk(const fs::path& file, Values& values, const std::string& unreadableConsequence) {
    values.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return Disk::missing;
    std::string text;
    std::string why;
    if (ec || status.type() != fs::file_type::regular) {
        why = ec ? ec.message() : "not a plain file";
    } else if (fs::file_size(file, ec) > kMaxFileBytes && !ec) {
        why = "too large to be a preferences file";
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            why = errnoText();
        } else {
            std::ostringstream ss;
            ss << in.rdbuf();
            text = ss.str();
            if (in.bad()) why = "read error";
        }
    }
    if (!why.empty()) {
        Log::dataError(file.string() + ": cannot be read (" + why + "); it is left as it is and " +
                       unreadableConsequence);
        return Disk::unreadable;
    }

    const std::vector<std::string> problems = Preferences::decode(text, values);
    if (problems.empty()) return Disk::sound;

    std::string line = file.string() + ": ";
    for (std::size_t i = 0; i < problems.size(); ++i) line += (i ? "; " : "") + problems[i];
    line += "; kept " + std::to_string(values.size()) + (values.size() == 1 ? " value" : " values");
    if (!values.empty()) {
        line += " (";
        bool first = true;
        for (const auto& [key, value] : values) {
            line += (first ? "" : ", ") + key + "=" + std::to_string(value);
            first = false;
        }
        line += ")";
    }
    const fs::path bad = badFileOrEmpty(file);
    if (bad.empty()) {
        line += "; the damaged file could not be set aside (every .bad name is taken)";
    } else if (std::rename(file.c_str(), bad.c_str()) != 0) {
        line += "; the damaged file could not be set aside (" + errnoText() + ")";
    } else {
        line += "; the file as it was is kept as " + bad.filename().string();
    }
    Log::dataError(line);
    return Disk::damaged;
}

// Writes `values` as the new file: temporary file, flush, rename, folder flush.
bool writeFile(const fs::path& file, const Values& values, const FolderLock& lock, const Preferences::Fault& fault) {
    const std::string text = Preferences::encode(values);
    const fs::path temp = tempFileFor(file);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::dataError(temp.string() + ": cannot save the preferences: " + errnoText());
        return false;
    }
    const bool crashMidWrite = fault.cutAfterBytes >= 0 && std::uint64_t(fault.cutAfterBytes) < text.size();
    if (!writeAll(fd, text, fault.cutAfterBytes)) {
        Log::dataError(temp.string() + ": cannot save the preferences: " + errnoText());
        ::close(fd);
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    if (crashMidWrite) {
        ::close(fd);
        return false;
    }
    if (::fsync(fd) != 0) {
        Log::dataError(temp.string() + ": cannot save the preferences: " + errnoText());
        ::close(fd);
        return false;
    }
    ::close(fd);
    if (fault.skipRename) return false;
    if (fault.beforeRename) fault.beforeRename();
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        Log::dataError(file.string() + ": cannot save the preferences: " + errnoText());
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    lock.syncFolder();
    return true;
}

// One line of a key: "key=value" and, from version 2 on, a space and the checksum of
// "key=value". Empty when the line reads well; otherwise what is wrong with it.
std::string readKeyLine(std::string_view line, bool needsChecksum, std::string& key, int& value) {
    std::string_view pair = line;
    const std::size_t space = line.find(' ');
    if (space != std::string_view::npos) {
        pair = line.substr(0, space);
        if (trim(line.substr(space + 1)) != hex8(crc32(pair))) return "has a checksum that does not match";
    } else if (needsChecksum) {
        return "has no checksum";
    }
    const std::size_t eq = pair.find('=');
    long long v = 0;
    if (eq == std::string_view::npos || !Preferences::isValidKey(pair.substr(0, eq)) || !parseInt(pair.substr(eq + 1), v) ||
        v < INT32_MIN || v > INT32_MAX)
        return "is not KEY=VALUE";
    key = std::string(pair.substr(0, eq));
    value = int(v);
    return "";
}

// A piece of a line for a log line: printable ASCII only, so the log stays one line.
std::string printable(std::string_view s) {
    std::string out;
    for (unsigned char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7f && c != '"') ? char(c) : '?';
    return out;
}

}  // namespace

bool Preferences::isValidKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

namespace {
// A bad key gets one log line.
bool refused(std::string_view key) {
    if (Preferences::isValidKey(key)) return false;
    Log::dataError("preferences: key \"" + std::string(key) + "\": not a key (1 to 40 of A-Z a-z 0-9 _)");
    return true;
}
}  // namespace

int Preferences::getInt(std::string_view key) {
    const Values& v = store().values;
    auto it = v.find(key);
    return it == v.end() ? 0 : it->second;
}

bool Preferences::hasKey(std::string_view key) { return store().values.count(key) > 0; }

bool Preferences::setInt(std::string_view key, int value) {
    if (refused(key)) return false;
    Store& s = store();
    s.values.insert_or_assign(std::string(key), value);
    s.changed.insert_or_assign(std::string(key), Rule::set);
    return true;
}

bool Preferences::raiseInt(std::string_view key, int value) {
    if (refused(key)) return false;
    Store& s = store();
    auto it = s.values.find(key);
    if (it == s.values.end()) s.values.emplace(std::string(key), value);
    else it->second = std::max(it->second, value);
    // An explicit value set earlier in this run stays explicit, now raised.
    auto [rule, fresh] = s.changed.emplace(std::string(key), Rule::raise);
    if (!fresh && rule->second == Rule::fill) rule->second = Rule::raise;
    return true;
}

std::string Preferences::encode(const Values& values) {
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [key, value] : values) {
        const std::string pair = key + "=" + std::to_string(value);
        text += pair + " " + hex8(crc32(pair)) + "\n";
    }
    return text + "end " + std::to_string(values.size()) + "\n";
}

std::vector<std::string> Preferences::decode(const std::string& whole, Values& values) {
    values.clear();
    std::vector<std::string> problems;
    std::string_view text(whole);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    // 0: no header yet; -1: none, so no checksum rule; 1 or 2: the header's version.
    int version = 0;
    bool trailer = false;
    long long count = 0;
    std::string trailerCrc;
    long long keyLines = 0;
    std::string canonical = std::string(kHeaderV1) + "\n";  // what version 1 wrote for these values
    int lineNo = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        const bool complete = nl != std::string_view::npos;
        const std::string_view line = trim(text.substr(at, complete ? nl - at : std::string_view::npos));
        at = complete ? nl + 1 : text.size();
        ++lineNo;
        if (line.empty()) continue;
        const auto setAside = [&](const std::string& why) {
            problems.push_back("line " + std::to_string(lineNo) + " \"" + printable(line) + "\" " + why);
        };
        if (version == 0) {
            version = line == kHeader ? 2 : line == kHeaderV1 ? 1 : -1;
            if (version > 0) continue;
            if (line.rfind(kHeaderPrefix, 0) == 0) {
                setAside("is a version this game does not know");
                continue;
            }
            problems.push_back("no header line");
        }
        if (line == "end" || line.rfind("end ", 0) == 0) {
            std::string_view rest = trim(line.substr(3));
            const std::size_t space = rest.find(' ');
            if (!parseInt(rest.substr(0, space), count) || count < 0) {
                setAside("is a garbled end line");
                continue;
            }
            trailer = true;
            if (space != std::string_view::npos) trailerCrc = std::string(trim(rest.substr(space + 1)));
            continue;
        }
        ++keyLines;
        std::string key;
        int value = 0;
        std::string why = readKeyLine(line, version == 2, key, value);
        if (!why.empty() && !complete) why = "is cut short";
        else if (why.empty() && values.count(key)) why = "repeats a key";
        if (!why.empty()) {
            setAside(why);
            continue;
        }
        values.emplace(key, value);
        canonical += key + "=" + std::to_string(value) + "\n";
    }
    if (version == 0) problems.push_back("empty");
    if (!trailer && version != 0) problems.push_back("cut short (no end line)");
    if (trailer && count > keyLines) problems.push_back(std::to_string(count - keyLines) + " of its lines are missing");
    // Version 1 had one checksum for the whole file: when it fails, no line can be trusted.
    if (trailer && version == 1 && trailerCrc != hex8(crc32(canonical)) && !values.empty()) {
        problems.push_back("its checksum does not match, so every line is set aside");
        values.clear();
    }
    return problems;
}

bool Preferences::open(const fs::path& folder) {
    Store& s = store();
    s.values.clear();
    s.base.clear();
    s.changed.clear();
    s.saves = 0;
    s.file.clear();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        Log::dataError(folder.string() + ": cannot make the preferences folder; progress will not be kept");
        return false;
    }
    s.file = folder / kFileName;
    removeStaleTempFiles(s.file);

    // No lock: a save replaces the file in one rename, so it reads whole, old or new.
    const Disk disk = readDisk(s.file, s.values, "no save will replace it in this run");
    if (disk != Disk::damaged) {
        s.base = s.values;
        return true;
    }
    // The readable values become the file again at once, where another copy has not
    // saved them meanwhile. A damaged file that could not be set aside stays untouched.
    for (const auto& [key, value] : s.values) s.changed.emplace(key, Rule::fill);
    if (!fs::exists(s.file, ec)) save();
    s.saves = 0;
    return true;
}

void Preferences::openInMemory() {
    Store& s = store();
    s.values.clear();
    s.base.clear();
    s.changed.clear();
    s.file.clear();
    s.saves = 0;
    s.fault = {};
}

fs::path Preferences::defaultFolder() {
#ifdef __EMSCRIPTEN__
    return web::preferencesFolder();
#endif
    char* path = SDL_GetPrefPath("chuchu", "chuchu");
    if (!path) return {};
    fs::path out(path);
    SDL_free(path);
    return out;
}

fs::path Preferences::fileOrEmpty() { return store().file; }

const Values& Preferences::all() { return store().values; }

int Preferences::saveCount() { return store().saves; }

void Preferences::setFaultForTests(const Fault& fault) { store().fault = fault; }

bool Preferences::save() {
    Store& s = store();
    if (s.file.empty()) {
        s.changed.clear();
        ++s.saves;
        return true;
    }
#ifdef __EMSCRIPTEN__
    // Another tab of the game may have stored since this one last read the file.
    web::beginPreferencesSave();
    struct Done {
        ~Done() { web::endPreferencesSave(); }
    } done;
#endif
    FolderLock lock(s.file.parent_path(), true);
    Values merged;
    if (readDisk(s.file, merged, "this save does not replace it") == Disk::unreadable) return false;

    for (const auto& [key, rule] : s.changed) {
        const auto mine = s.values.find(key);
        if (mine == s.values.end()) {
            merged.erase(key);
            continue;
        }
        const auto theirs = merged.find(key);
        if (theirs == merged.end()) merged.emplace(key, mine->second);
        else if (rule == Rule::set) theirs->second = mine->second;
        else if (rule == Rule::raise) theirs->second = std::max(theirs->second, mine->second);
    }
    for (const auto& [key, value] : s.base)
        if (!s.values.count(key) && !s.changed.count(key)) merged.erase(key);

    if (!writeFile(s.file, merged, lock, s.fault)) return false;
#ifdef __EMSCRIPTEN__
    // In the browser the file is whole in memory now; IndexedDB takes it in one transaction.
    web::storePreferences();
#endif
    s.values = merged;
    s.base = std::move(merged);
    s.changed.clear();
    ++s.saves;
    return true;
}

}  // namespace chuchu
