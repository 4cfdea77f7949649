#include "platform/backend/web/WebStorage.h"

#include "platform/core/Log.h"

#include <emscripten.h>

#include <memory>

namespace platform {
namespace {

std::function<void(const std::string&)>* s_ready = nullptr;

}  // namespace
}  // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void kelno_storage_loaded(const char* error) {
    // Ownership leaves s_ready before the callback runs, so a callback that calls Mount again does
    // not delete itself.
    std::unique_ptr<std::function<void(const std::string&)>> ready(platform::s_ready);
    platform::s_ready = nullptr;
    const std::string problem = error ? error : "";
    if (!problem.empty()) platform::Log::Error("storage: {}; progress will not outlive this page", problem);
    if (ready && *ready) (*ready)(problem);
}

EM_JS(void, kelno_storage_mount, (const char* folderName), {
    const folder = UTF8ToString(folderName);
    const done = (error) => {
        const text = error ? String(error.message || error) : "";
        const pointer = allocateUTF8(text);
        Module._kelno_storage_loaded(pointer);
        _free(pointer);
    };
    try {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
    } catch (e) {
        done(e);
        return;
    }
    // One sync at a time: a change during a sync asks for one more after it.
    // A sync starts on the next turn of the page's loop, so the changes made
    // together (a song's folder removed file by file) are stored by one sync
    // that sees them all, not by one that sees the files go while it reads them.
    const storage = {busy: false, again: false, scheduled: false, pending: 0};
    Module.kelnoStorage = storage;
    const run = () => {
        storage.scheduled = false;
        storage.busy = true;
        FS.syncfs(false, (error) => {
            storage.busy = false;
            // The last sync's failure, for the page's own changes to report (a full storage).
            storage.error = error || null;
            if (error) console.error("kelno: cannot store the save file: " + error);
            if (storage.again) {
                storage.again = false;
                sync();
            } else {
                storage.pending = 0;
            }
        });
    };
    const sync = () => {
        storage.pending = 1;
        if (storage.busy) {
            storage.again = true;
            return;
        }
        if (storage.scheduled) return;
        storage.scheduled = true;
        setTimeout(run, 0);
    };
    // For the page's own changes (the songs it imports and removes): one more sync, in turn.
    storage.sync = sync;
    // The file system calls back on no change in a release build, so its two
    // operations that finish a save (rename) or drop a file (unlink) are wrapped.
    const inside = (path) => path === folder || path.startsWith(folder + "/");
    const rename = FS.rename;
    FS.rename = (from, to) => {
        const result = rename(from, to);
        if (inside(String(to))) sync();
        return result;
    };
    const unlink = FS.unlink;
    FS.unlink = (path) => {
        const result = unlink(path);
        if (inside(String(path)) && !/[.]tmp-/.test(String(path))) sync();
        return result;
    };
    FS.syncfs(true, (error) => done(error));
});

EM_JS(int, kelno_storage_pending, (), {
    const storage = Module.kelnoStorage;
    return storage ? (storage.pending | 0) : 0;
});

namespace platform {

void WebStorage::Mount(const std::string& folder, std::function<void(const std::string& error)> ready) {
    delete s_ready;
    // Stored before the mount call, because a mount that throws runs kelno_storage_loaded before
    // that call returns.
    s_ready = new std::function<void(const std::string&)>(std::move(ready));
    kelno_storage_mount(folder.c_str());
}

int WebStorage::Pending() { return kelno_storage_pending(); }

}  // namespace platform
