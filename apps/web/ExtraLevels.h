#pragma once
// Levels beyond the bundled ones, named in the page's address:
// ?levels=PATH (repeatable, or comma separated), each PATH a level file's URL
// relative to the page. The page fetches each level file and the files it
// names into the in-memory file system, under a folder of its own, before the
// game starts. A level whose files fail to load is left out, and a message
// names it and the reason.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kelno {

struct ExtraLevels {
    std::vector<std::filesystem::path> Files;  // the fetched level files, in the address's order
    std::vector<std::string> Messages;         // one per level that could not be fetched
};

// Fetches them (at once when the address names none) and then calls `ready`.
void FetchExtraLevels(std::function<void(ExtraLevels)> ready);

}  // namespace kelno
