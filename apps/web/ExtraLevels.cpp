#include "ExtraLevels.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace kelno {
namespace {

// Owned through this raw pointer from FetchExtraLevels until the page reports back; null when no
// fetch is waiting.
std::function<void(ExtraLevels)>* s_ready = nullptr;

}  // namespace
}  // namespace kelno

extern "C" EMSCRIPTEN_KEEPALIVE void kelno_extra_levels_fetched(const char* filesJson, const char* messagesJson) {
    // Ownership moves to a local and the static is cleared before the callback runs, so a callback
    // that starts another fetch does not delete the function being executed.
    std::unique_ptr<std::function<void(kelno::ExtraLevels)>> ready(kelno::s_ready);
    kelno::s_ready = nullptr;
    kelno::ExtraLevels levels;
    // The strings are copied out because the page frees both buffers as soon as this call returns.
    for (const auto& file : nlohmann::json::parse(filesJson)) levels.Files.emplace_back(file.get<std::string>());
    for (const auto& message : nlohmann::json::parse(messagesJson)) levels.Messages.push_back(message.get<std::string>());
    if (ready && *ready) (*ready)(std::move(levels));
}

// Each level goes to /extra/N/, its files at their paths relative to it. A
// path that is absolute or climbs out with ".." is refused here, before it
// could reach any other folder of the file system (the save's among them);
// so is one whose URL, once resolved (where "%2e%2e" is ".." too), leaves the
// level's folder on the server. A level file that is not JSON is still handed
// to the level loader, which refuses it in the same words as on the desktop.
EM_JS(void, kelno_fetch_extra_levels, (), {
    const names = [];
    for (const value of new URLSearchParams(location.search).getAll("levels"))
        for (const name of value.split(","))
            if (name.trim()) names.push(name.trim());
    const finish = (files, messages) => {
        const a = allocateUTF8(JSON.stringify(files));
        const b = allocateUTF8(JSON.stringify(messages));
        Module._kelno_extra_levels_fetched(a, b);
        _free(a);
        _free(b);
    };
    if (names.length === 0) {
        finish([], []);
        return;
    }
    // No backslash (character 92) either: some servers take it for a folder separator.
    const safe = (path) => typeof path === "string" && path !== "" && !path.startsWith("/") && !/^[a-z]+:/i.test(path) &&
                           path.indexOf(String.fromCharCode(92)) < 0 && !path.split("/").some((part) => part === "..");
    const get = async (url) => {
        const response = await fetch(url);
        if (!response.ok) throw new Error(url.pathname + ": HTTP " + response.status);
        return new Uint8Array(await response.arrayBuffer());
    };
    const write = (path, bytes) => {
        FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
        FS.writeFile(path, bytes);
    };
    const one = async (name, index) => {
        const url = new URL(name, location.href);
        const folder = "/extra/" + index;
        const file = folder + "/" + url.pathname.substring(url.pathname.lastIndexOf("/") + 1);
        const bytes = await get(url);
        let level = null;
        try {
            level = JSON.parse(new TextDecoder().decode(bytes));
        } catch (e) {
            level = null;
        }
        const under = url.pathname.substring(0, url.pathname.lastIndexOf("/") + 1);
        const inside = (path) => {
            const resolved = new URL(path, url);
            return resolved.origin === url.origin && resolved.pathname.startsWith(under);
        };
        const wanted = [];
        for (const field of ["melody", "energy", "segments", "equalizer", "audio"]) {
            const path = level && typeof level === "object" ? level[field] : undefined;
            if (typeof path !== "string") continue;  // the level loader names what is missing or wrong
            if (!safe(path) || !inside(path))
                throw new Error(name + ": the " + field + " path " + JSON.stringify(path) + " leaves the level folder");
            wanted.push(path);
        }
        const fetched = await Promise.all(wanted.map((path) => get(new URL(path, url))));
        wanted.forEach((path, i) => write(folder + "/" + path, fetched[i]));
        write(file, bytes);
        return file;
    };
    Promise.allSettled(names.map(one)).then((results) => {
        const files = [], messages = [];
        results.forEach((result, i) => {
            if (result.status === "fulfilled")
                files.push(result.value);
            else
                messages.push("cannot load the level " + names[i] + ": " + (result.reason && result.reason.message || result.reason));
        });
        finish(files, messages);
    });
});

namespace kelno {

void FetchExtraLevels(std::function<void(ExtraLevels)> ready) {
    delete s_ready;
    // Must be set before the script starts, since the script can report back within the call
    // itself.
    s_ready = new std::function<void(ExtraLevels)>(std::move(ready));
    kelno_fetch_extra_levels();
}

}  // namespace kelno
