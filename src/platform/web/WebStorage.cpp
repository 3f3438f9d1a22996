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

// Before a save: takes the preferences' lock that every tab of the game shares (Web Locks;
// this tab's last store holds it until IndexedDB has it), then reads IndexedDB into /prefs,
// so that the save merges with what another tab stored meanwhile, as two copies of the game
// merge through the preferences file natively. Storage that does not answer within 3 s is
// not waited for: the save then goes on with what /prefs holds.
EM_ASYNC_JS(void, beginPrefsSave, (), {
    const within = (promise, ms) => Promise.race([promise, new Promise(r => setTimeout(r, ms))]);
    if (navigator.locks) {
        const giveUp = new AbortController();
        const timer = setTimeout(() => giveUp.abort(), 3000);
        await new Promise(granted => {
            navigator.locks.request('chuchu-prefs', { signal: giveUp.signal }, () => new Promise(release => {
                clearTimeout(timer);
                Module.chuchuPrefsRelease = release;
                granted();
            })).catch(() => granted());
        });
    } else {
        for (let waited = 0; Module.chuchuPrefsSyncing && waited < 3000; waited += 10)
            await new Promise(r => setTimeout(r, 10));
    }
    await within(new Promise(resolve => FS.syncfs(true, error => {
        if (error) err('preferences: IndexedDB cannot be read before a save (' + error + ')');
        resolve();
    })), 3000);
});

// Lets the next save (of this tab or another) begin: now when no store is under way, else
// once it has reached IndexedDB.
EM_JS(void, endPrefsSave, (), {
    if (Module.chuchuPrefsSyncing || !Module.chuchuPrefsRelease) return;
    const release = Module.chuchuPrefsRelease;
    Module.chuchuPrefsRelease = null;
    release();
});

// One FS.syncfs(false) at a time; a save during one runs another after it, so the last
// save always reaches IndexedDB. Module.chuchuPrefsSyncing is false once all have, and the
// preferences' lock is let go then.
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
            if (Module.chuchuPrefsRelease) {
                const release = Module.chuchuPrefsRelease;
                Module.chuchuPrefsRelease = null;
                release();
            }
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

void beginPreferencesSave() {
    if (mounted) beginPrefsSave();
}

void storePreferences() {
    if (mounted) syncPrefs();
}

void endPreferencesSave() {
    if (mounted) endPrefsSave();
}

}  // namespace chuchu::web
