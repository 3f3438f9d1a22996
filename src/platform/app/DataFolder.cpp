#include "platform/app/DataFolder.h"

#include <cstdlib>
#include <system_error>

// The installed data relative to the installed executable; the build sets it from its install folders.
#ifndef CHUCHU_INSTALLED_DATA
#define CHUCHU_INSTALLED_DATA "../share/chuchu"
#endif

namespace chuchu {

namespace fs = std::filesystem;

namespace {

fs::path executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

bool holdsScenes(const fs::path& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder / "scenes", ec);
}

}  // namespace

fs::path findDataFolder() {
#ifdef __EMSCRIPTEN__
    // The browser build packs its data (chuchu.data) under /data of its file system.
    return "/data";
#endif
    if (const char* env = std::getenv("CHUCHU_DATA"); env && *env) return env;
    const fs::path exeDir = executableDir();
    if (!exeDir.empty()) {
        if (const fs::path beside = exeDir / "data"; holdsScenes(beside)) return beside;
        if (const fs::path installed = (exeDir / CHUCHU_INSTALLED_DATA).lexically_normal(); holdsScenes(installed))
            return installed;
    }
    return CHUCHU_DATA_DIR;
}

}  // namespace chuchu
