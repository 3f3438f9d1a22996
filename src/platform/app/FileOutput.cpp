/*
 * Replaces a file through a temporary one in the same folder, so that the path holds either the
 * old content or the new, not a mix. Devices and pipes are written in place instead. A failed
 * system call ends in fail, which words the message from the current errno; hence errno is saved
 * around the cleanup calls.
 */
#include "platform/app/FileOutput.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace chuchu {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // After a short write the loop goes on with the rest; a count of zero fails instead of
        // looping forever.
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

bool fail(const fs::path& file, std::string& why) {
    why = file.string() + ": cannot write: " + std::strerror(errno);
    return false;
}

}  // namespace

bool writeWholeFile(const fs::path& file, std::string_view bytes, std::string& why) {
    std::error_code ec;
    // A link is followed, so that the file it names is replaced and the link kept.
    fs::path target = file;
    if (fs::is_symlink(fs::symlink_status(file, ec))) target = fs::weakly_canonical(file, ec);
    if (ec) target = file;
    const fs::file_status status = fs::status(target, ec);
    if (fs::is_directory(status)) {
        why = file.string() + ": cannot write: it is a folder";
        return false;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // Renaming over a device or pipe would put a regular file in its place, hence the direct
        // write.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return fail(file, why);
        const bool written = writeAll(fd, bytes);
        const int saved = errno;
        if (::close(fd) != 0 || !written) {
            if (!written) errno = saved;
            return fail(file, why);
        }
        return true;
    }

    static std::atomic<unsigned> counter{0};
    std::string tempName = ".";
    tempName += target.filename().string();
    // Process id and counter keep concurrent writers apart: plan.txt in process 41 first gives
    // .plan.txt.tmp-41-0.
    tempName += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const fs::path temp = target.parent_path() / tempName;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return fail(file, why);
    // The new file keeps the old one's permissions.
    if (fs::exists(status)) (void)::fchmod(fd, static_cast<mode_t>(status.permissions()));
    // Flushed before the rename, so that the final name does not come to point at data still
    // unwritten.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (ok) return true;
    ::unlink(temp.c_str());
    errno = saved;
    return fail(file, why);
}

}  // namespace chuchu
