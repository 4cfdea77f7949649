#pragma once
// The folder of the running program's file, where `kelno` finds its parts
// (kelno-game, kelno-import.so) in the build tree and, the same way up, once
// installed: from its own place, never from a folder of the build machine.
#include "platform/core/Result.h"

#include <filesystem>

platform::Result<std::filesystem::path> ProgramFolder();
