#pragma once
// Files the game writes for people (pictures, plans, traces): a write that fails
// leaves whatever was at the path before, and says why in one line.

#include <filesystem>
#include <string>
#include <string_view>

namespace chuchu {

// Writes `bytes` as the whole of `file`. A regular file (or a new one) is written to
// a temporary file beside it, flushed to the disk and then renamed over it, so that
// a full disk or a cut leaves the old file; a path that is a device or a pipe
// (/dev/stdout) is written in place and never removed. False with `why`
// ("FILE: cannot write: No space left on device") when any step fails.
bool writeWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& why);

}  // namespace chuchu
