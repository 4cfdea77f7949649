#pragma once
// The folder that keeps the player's files between runs:
// $KELNO_DATA_DIR when set, else $XDG_DATA_HOME/kelno, else ~/.local/share/kelno.
#include "platform/core/Result.h"

#include <filesystem>

namespace platform {

class DataDirectory {
public:
    // The folder, created when missing, or why it cannot be found or made.
    // Looked up anew on every call, so a change of the environment takes
    // effect at once.
    static Result<std::filesystem::path> Path();
};

}  // namespace platform
