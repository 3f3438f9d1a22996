#include "platform/app/Preferences.h"

#include "platform/app/Log.h"

#include <SDL.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace chuchu {

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

constexpr const char* kHeader = "chuchu-preferences 1";
// The store holds a handful of integers: a bigger file is not ours.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

struct Store {
    Values values;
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

bool parseInt(std::string_view text, long long& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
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

bool syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// One temporary name per process, so that two copies of the game saving at once
// never write into the same temporary file.
fs::path tempFileFor(const fs::path& file) {
    return fs::path(file.string() + ".tmp" + std::to_string(::getpid()));
}

// Temporary files left by saves that never finished: the file they were for is still whole.
void removeStaleTempFiles(const fs::path& file) {
    std::error_code ec;
    const std::string prefix = file.filename().string() + ".tmp";
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
    }
}

// A free name beside the damaged file, so that an older damaged file is kept as well.
fs::path badFileFor(const fs::path& file) {
    std::error_code ec;
    fs::path candidate = file.string() + ".bad";
    for (int i = 2; fs::exists(candidate, ec) && i < 100; ++i) candidate = file.string() + "." + std::to_string(i) + ".bad";
    return candidate;
}

bool readFile(const fs::path& file, std::string& out, std::string& why) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
        why = "cannot read it";
        return false;
    }
    if (size > kMaxFileBytes) {
        why = "too large";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot read it";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace

bool Preferences::isValidKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

int Preferences::getInt(std::string_view key) {
    const Values& v = store().values;
    auto it = v.find(key);
    return it == v.end() ? 0 : it->second;
}

bool Preferences::hasKey(std::string_view key) { return store().values.count(key) > 0; }

bool Preferences::setInt(std::string_view key, int value) {
    if (!isValidKey(key)) {
        Log::dataError("preferences: key \"" + std::string(key) + "\": not a key (1 to 40 of A-Z a-z 0-9 _)");
        return false;
    }
    auto& v = store().values;
    auto it = v.find(key);
    if (it == v.end()) v.emplace(std::string(key), value);
    else it->second = value;
    return true;
}

std::string Preferences::encode(const Values& values) {
    std::string body = std::string(kHeader) + "\n";
    for (const auto& [key, value] : values) body += key + "=" + std::to_string(value) + "\n";
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "end %zu %08x\n", values.size(), unsigned(crc32(body)));
    return body + trailer;
}

bool Preferences::decode(const std::string& text, Values& values, std::string& why) {
    values.clear();
    // The trailer is the last line: "end COUNT CRC\n". Anything cut short lacks it.
    if (text.empty() || text.back() != '\n') {
        why = "truncated (no end line)";
        return false;
    }
    const std::size_t lastStart = text.rfind('\n', text.size() - 2);
    const std::size_t trailerAt = lastStart == std::string::npos ? 0 : lastStart + 1;
    const std::string_view body(text.data(), trailerAt);
    const std::string_view trailer(text.data() + trailerAt, text.size() - trailerAt - 1);
    if (trailer.substr(0, 4) != "end ") {
        why = "truncated (no end line)";
        return false;
    }
    const std::size_t space = trailer.find(' ', 4);
    long long count = 0;
    if (space == std::string_view::npos || !parseInt(trailer.substr(4, space - 4), count) ||
        trailer.size() - space - 1 != 8) {
        why = "garbled end line";
        return false;
    }
    char crcText[16];
    std::snprintf(crcText, sizeof crcText, "%08x", unsigned(crc32(body)));
    if (trailer.substr(space + 1) != crcText) {
        why = "checksum does not match";
        return false;
    }

    std::size_t at = 0;
    bool header = true;
    while (at < body.size()) {
        const std::size_t nl = body.find('\n', at);
        const std::string_view line = body.substr(at, nl - at);
        at = nl + 1;
        if (header) {
            if (line != kHeader) {
                why = "not a preferences file";
                return false;
            }
            header = false;
            continue;
        }
        const std::size_t eq = line.find('=');
        long long value = 0;
        if (eq == std::string_view::npos || !isValidKey(line.substr(0, eq)) || !parseInt(line.substr(eq + 1), value) ||
            value < INT32_MIN || value > INT32_MAX) {
            why = "garbled line \"" + std::string(line.substr(0, 60)) + "\"";
            values.clear();
            return false;
        }
        if (!values.emplace(std::string(line.substr(0, eq)), int(value)).second) {
            why = "key \"" + std::string(line.substr(0, eq)) + "\" appears twice";
            values.clear();
            return false;
        }
    }
    if (header || (long long)values.size() != count) {
        why = header ? "not a preferences file" : "key count does not match";
        values.clear();
        return false;
    }
    return true;
}

bool Preferences::open(const fs::path& folder) {
    Store& s = store();
    s.values.clear();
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

    if (!fs::exists(s.file, ec)) return true;
    std::string text, why;
    if (readFile(s.file, text, why) && decode(text, s.values, why)) return true;
    s.values.clear();
    const fs::path bad = badFileFor(s.file);
    fs::rename(s.file, bad, ec);
    Log::dataError(s.file.string() + ": " + why + "; starting with no saved preferences (the file is kept as " +
                   bad.filename().string() + ")");
    return true;
}

void Preferences::openInMemory() {
    Store& s = store();
    s.values.clear();
    s.file.clear();
    s.saves = 0;
    s.fault = {};
}

fs::path Preferences::defaultFolder() {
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
        ++s.saves;
        return true;
    }
    const std::string text = encode(s.values);
    const fs::path temp = tempFileFor(s.file);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::dataError(temp.string() + ": cannot save the preferences: " + errnoText());
        return false;
    }
    const bool crashMidWrite = s.fault.cutAfterBytes >= 0 && std::uint64_t(s.fault.cutAfterBytes) < text.size();
    if (!writeAll(fd, text, s.fault.cutAfterBytes)) {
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
    if (s.fault.skipRename) return false;
    if (std::rename(temp.c_str(), s.file.c_str()) != 0) {
        Log::dataError(s.file.string() + ": cannot save the preferences: " + errnoText());
        return false;
    }
    // The rename itself must reach the disk, or a power cut could bring the old file back.
    syncFolder(s.file.parent_path());
    ++s.saves;
    return true;
}

}  // namespace chuchu
