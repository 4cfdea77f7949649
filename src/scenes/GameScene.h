#pragma once
// The game scene as authored content: cameras, the menus and in-game UI, the
// templates (platform, spring cell, aim marker, points label, level button),
// the spring, the track, the metronome, the save store and the controller,
// with every button bound to its operation.
#include "game/KelnoAudioGame.h"
#include "game/LevelScriptable.h"
#include "scenes/PlayerScreens.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiScrollView.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace kelno {

// The scene's handles: the spring, the track and the screens it shares with
// the controller's Setup (copied from it), and the buttons the scene binds.
struct GameSceneRefs : KelnoAudioGame::SharedParts {
    platform::Ref<KelnoAudioGame> Game;
    // The view that scrolls the level list.
    platform::Ref<platform::UiScrollView> LevelScroll;
    platform::Ref<platform::UiButton> PauseButton;
    platform::Ref<platform::UiButton> ResumeButton;
    platform::Ref<platform::UiButton> PauseMenuButton;
    platform::Ref<platform::UiButton> ReplayButton;
    platform::Ref<platform::UiButton> SummaryBackButton;
    // Settings, calibration, help, restart, quit, badge and landing feedback.
    PlayerScreensRefs Player;

    // The level button for a level of the list, in menu order (nullptr past the end).
    platform::UiButton* LevelButton(int index) const;
};

struct GameSceneOptions {
    // Equalizer planes beside the track, showing the live spectrum (one on each side for 2).
    int EqualizerPlanes = 2;
    // Frequency bands of the live spectrum feed (a power of two from 64 to 8192).
    int FeedBands = 64;
    // Show the help over the menu when there is no save yet (headless runs have no one to read it).
    bool FirstRunHelp = true;
    // The save file the scene reads and writes; empty: the player's own save.
    std::filesystem::path SaveFile;
};

class SongEditScreen;

class GameScene {
public:
    // Rank tables, best first: the least average points per platform for each rank.
    static const std::vector<std::string>& RankNames();
    static const std::vector<float>& RankThresholds();
    static const std::vector<platform::Color>& RankColors();

    // Builds the scene into `scene` and shows the level selection screen.
    static GameSceneRefs Build(platform::Scene& scene, std::vector<std::shared_ptr<LevelScriptable>> levels,
                               const GameSceneOptions& options = {});
    // Leaves a run for the level selection screen (the pause menu's and the summary's way back).
    static void BackToMenu(const GameSceneRefs& refs);
    // Renaming and removing the player's own songs (those in `folder`) from the list.
    static SongEditScreen& AddSongEditing(platform::Scene& scene, const GameSceneRefs& refs,
                                          std::filesystem::path folder);
};

}  // namespace kelno
