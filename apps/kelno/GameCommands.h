#pragma once
// The commands that run the game or its scenes (a window, the GL renderer,
// the sound device) are a program of their own, kelno-game, installed beside
// `kelno`: SDL and what it links are some fifty shared libraries, which
// `kelno --help`, `kelno track`, `kelno save` and the song importer never need.
// `kelno NAME ...` for one of these becomes kelno-game with the same command
// line (exec: the same process, input, output and exit status), which parses
// it as kelno's own commands are parsed. `kelno --help` lists them from here.
#include <string_view>

struct GameCommand {
    const char* Name;
    const char* About;  // the one line the help gives it
};

inline constexpr GameCommand c_gameCommands[] = {
    {"play", "Play the game in a window"},
    {"run", "Play a level headless with an autopilot and print its summary"},
    {"showcase", "The gallery of audio-reactive components, driven by a bundled song"},
    {"render-demo", "Show a lit scene with meshes, text and UI to check the renderer"},
    {"audio-clock", "Measure the frame-to-frame jitter of the song time on the sound device"},
    {"app-icon", "Draw the web app's icon into a square PNG file"},
};

// The help line of the game command `name`, which must be one of the above.
const char* GameCommandAbout(std::string_view name);
// Whether `word` names one of them.
bool IsGameCommand(std::string_view word);
