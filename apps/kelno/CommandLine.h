#pragma once
// What `kelno` and kelno-game do with their command line once their commands
// are added: an unknown word named with the list of commands, CLI11's parse
// (and its help and usage errors), then the chosen command's runner; anything
// thrown past a command is reported as the fault of ours it is, never a crash.
#include "Commands.h"

// What both programs' application says of itself: its description, --version
// and that it wants one command.
void SetUpKelnoApp(CLI::App& app);
// The exit status of the command line.
int RunCommandLine(CLI::App& app, CommandRunner& runner, int argc, char** argv);
