#pragma once
// The level a command is given: a level file's path, or the track name or
// file name (without ".level.json") of a bundled level, as `kelno run` and
// `kelno showcase --song` take it. A name that is neither is refused with the
// folder the bundled levels are in and any of them that failed to load.
#include "game/LevelScriptable.h"
#include "platform/core/Result.h"

#include <memory>
#include <string>
#include <vector>

struct FoundLevel {
    // The levels a game started on it lists, and which of them is the one given.
    std::vector<std::shared_ptr<kelno::LevelScriptable>> Levels;
    int Index = 0;
};

platform::Result<FoundLevel> FindLevel(const std::string& given);
