#pragma once
// The browser's lasting storage for the preferences: an IndexedDB file system (IDBFS)
// mounted at /prefs. Only in the browser build.

#include <filesystem>

namespace chuchu::web {

// Mounts /prefs and loads what IndexedDB holds into it (waiting for it, so that the
// first read sees it). The folder, or empty when the page has no IndexedDB.
std::filesystem::path preferencesFolder();
// Before a save: waits for the other tabs' saves and this tab's last store, then reads
// IndexedDB into /prefs, so that the save merges with what they stored.
void beginPreferencesSave();
// After a save: copies /prefs to IndexedDB, in the background (nothing when not mounted).
void storePreferences();
// After every save begun, stored or not: the next save may begin once IndexedDB has this one.
void endPreferencesSave();

}  // namespace chuchu::web
