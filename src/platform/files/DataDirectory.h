#pragma once
// The folder that keeps the player's files between runs:
// $KELNO_DATA_DIR when set, else $XDG_DATA_HOME/kelno, else ~/.local/share/kelno.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class DataDirectory {
public:
    // The folder, created when missing; absent with the reason in `error`
    // when it cannot be found or made. Looked up anew on every call, so a
    // change of the environment takes effect at once.
    static std::optional<std::filesystem::path> Path(std::string& error);
};

}  // namespace platform
