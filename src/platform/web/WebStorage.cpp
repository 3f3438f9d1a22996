#include "platform/web/WebStorage.h"

#include "platform/app/Log.h"

#include <emscripten.h>

namespace chuchu::web {

namespace {

bool mounted = false;

// FS.syncfs(true) reads IndexedDB into the mount; the C++ side waits for it (ASYNCIFY).
EM_ASYNC_JS(int, mountPrefs, (), {
    try {
        FS.mkdir('/prefs');
    } catch (e) {
    }
    try {
        FS.mount(IDBFS, {}, '/prefs');
    } catch (e) {
        return 0;
    }
    const error = await new Promise(resolve => FS.syncfs(true, resolve));
    if (error) {
        err('preferences: IndexedDB cannot be read (' + error + ')');
        return 1;
    }
    return 2;
});

// One FS.syncfs(false) at a time; a save during one runs another after it, so the last
// save always reaches IndexedDB. Module.chuchuPrefsSyncing is false once all have.
EM_JS(void, syncPrefs, (), {
    if (Module.chuchuPrefsSyncing) {
        Module.chuchuPrefsAgain = true;
        return;
    }
    Module.chuchuPrefsSyncing = true;
    const run = () => FS.syncfs(false, error => {
        if (error) err('preferences: cannot be stored in IndexedDB (' + error + ')');
        if (Module.chuchuPrefsAgain) {
            Module.chuchuPrefsAgain = false;
            run();
        } else {
            Module.chuchuPrefsSyncing = false;
            Module.chuchuPrefsStored = (Module.chuchuPrefsStored || 0) + 1;
        }
    });
    run();
});

}  // namespace

std::filesystem::path preferencesFolder() {
    const int state = mountPrefs();
    if (state == 0) return {};
    if (state == 1) Log::dataError("/prefs: the browser's storage cannot be read; progress is kept until the page closes");
    mounted = true;
    return "/prefs";
}

void storePreferences() {
    if (mounted) syncPrefs();
}

}  // namespace chuchu::web
