#pragma once
// Each subcommand of `kelno` lives in its own file and registers itself here:
// it adds a CLI11 subcommand and, when that subcommand is chosen, sets the
// runner that main calls after parsing.
#include <CLI/CLI.hpp>

#include <functional>

using CommandRunner = std::function<int()>;

void AddTrackCommand(CLI::App& app, CommandRunner& runner);
void AddRunCommand(CLI::App& app, CommandRunner& runner);
void AddPlayCommand(CLI::App& app, CommandRunner& runner);
void AddShowcaseCommand(CLI::App& app, CommandRunner& runner);
void AddMeshDemoCommand(CLI::App& app, CommandRunner& runner);
void AddSaveCommand(CLI::App& app, CommandRunner& runner);
void AddRenderDemoCommand(CLI::App& app, CommandRunner& runner);
void AddAudioClockCommand(CLI::App& app, CommandRunner& runner);
void AddAppIconCommand(CLI::App& app, CommandRunner& runner);
#ifdef KELNO_WITH_IMPORT
// `kelno import` and `kelno analyze`.
void AddImportCommand(CLI::App& app, CommandRunner& runner);
#endif
