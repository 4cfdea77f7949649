#include "GameCommands.h"

#include "platform/core/Assert.h"

bool IsGameCommand(std::string_view word) {
    for (const GameCommand& command : c_gameCommands)
        if (word == command.Name) return true;
    return false;
}

const char* GameCommandAbout(std::string_view name) {
    for (const GameCommand& command : c_gameCommands)
        if (name == command.Name) return command.About;
    KELNO_ASSERT(false, "a game command missing from c_gameCommands");
    return "";
}
