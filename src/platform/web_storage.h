// Saved data in a browser: the page mounts the browser's persistent storage (IndexedDB) at one
// folder and loads it before the program starts; after each durable write the folder is copied
// back. Natively the folder is not used and the calls do nothing.
#pragma once

#include <string>

namespace engine::web {

// Where the page mounts persistent storage in the browser's file system.
inline constexpr const char* kDataDir = "/data";

// Whether the page could load persistent storage. False in a private window or when the browser
// refuses IndexedDB; the data folder then lives in memory only. Natively always true.
bool storageAvailable();

// The data folder in the browser. When storage is unavailable it says once, in the log, that
// progress will not be kept.
std::string dataDir();

// Whether the page's last copy of the data folder to persistent storage failed (the browser
// refused it or its quota is used up). Natively always false.
bool copyFailed();

// Asks the page to copy the data folder to persistent storage. The page runs one copy at a time
// and folds requests that come while one runs into a single next copy, so every write is followed
// by a copy that includes it. Natively a no-op.
void persistData();

}  // namespace engine::web
