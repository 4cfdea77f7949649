#pragma once
// The player's files in the browser's persistent storage: a folder of the
// in-memory file system backed by IndexedDB (IDBFS). Mount loads what the
// browser kept before anything reads it; from then on every file renamed into
// the folder (AtomicFileWriter's commit, keeping a damaged file aside) and
// every file removed from it is written back to IndexedDB, one sync at a
// time, so a reload or a closed browser loses nothing that was saved.
#include <functional>
#include <string>

namespace platform {

class WebStorage {
public:
    // Mounts `folder` and loads it; `ready` runs once its files are there
    // (with an empty error), or without them and the reason when the browser
    // keeps no storage (a private window may not), so the game still starts.
    static void Mount(const std::string& folder, std::function<void(const std::string& error)> ready);
    // Syncs still running or due; 0 when everything saved is stored.
    static int Pending();
};

}  // namespace platform
