// The game in a web page: loads the stored progress, the songs imported in
// the page and any extra levels, then runs the game scene on the bundled levels in the page's canvas.
#include "ExtraLevels.h"
#include "TestHook.h"

#include "game/KelnoAudioGame.h"
#include "game/LevelLoader.h"
#include "game/UserLevels.h"
#include "platform/assets/AssetsDirectory.h"
#include "platform/backend/web/WebApp.h"
#include "platform/backend/web/WebStorage.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/DeviceFeatures.h"
#include "save/GorvaSaveData.h"
#include "scenes/GameScene.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

namespace {

// The save's folder: mounted on the browser's storage, and the data directory the save store looks up.
constexpr const char* c_dataFolder = "/kelno-data";

// What runs for as long as the page is open.
struct Game {
    std::unique_ptr<platform::WebApp> App;
    std::unique_ptr<platform::Scene> Scene;
    std::unique_ptr<kelno::TestHook> Hook;
};
Game* s_game = nullptr;

}  // namespace

// The page shows problems in a box over the canvas, and the start-up failures instead of the game.
// A problem the game runs on with fades after a while, so the box does not hide the menu's lower buttons.
EM_JS(void, kelno_show_messages, (const char* json, int fatal), {
    const messages = JSON.parse(UTF8ToString(json));
    const box = document.getElementById("messages");
    if (!box || messages.length === 0) return;
    box.textContent = messages.join("\n");
    box.className = fatal ? "fatal" : "shown";
    if (!fatal) setTimeout(() => box.classList.add("faded"), 15000);
});

namespace {

void Show(const std::vector<std::string>& messages, bool fatal) {
    kelno_show_messages(nlohmann::json(messages).dump().c_str(), fatal ? 1 : 0);
}

void StartGame(kelno::ExtraLevels extra) {
    kelno::LevelLoader loader;
    kelno::LevelSet levels = loader.LoadFolder(platform::AssetsDirectory() / "levels");
    kelno::LevelSet more = loader.LoadAll(extra.Files);
    levels.Levels.insert(levels.Levels.end(), more.Levels.begin(), more.Levels.end());
    // The songs imported in the page (import.js keeps them in the save's storage), after the bundled ones.
    kelno::LevelSet imported = kelno::UserLevels::Load(loader, std::string(c_dataFolder) + "/levels");
    levels.Levels.insert(levels.Levels.end(), imported.Levels.begin(), imported.Levels.end());
    more.Errors.insert(more.Errors.end(), imported.Errors.begin(), imported.Errors.end());
    std::vector<std::string> messages = extra.Messages;
    messages.insert(messages.end(), levels.Errors.begin(), levels.Errors.end());
    messages.insert(messages.end(), more.Errors.begin(), more.Errors.end());
    for (const std::string& message : messages) platform::Log::Error(message);
    if (levels.Levels.empty()) {
        messages.push_back("no playable level");
        Show(messages, true);
        return;
    }
    auto created = platform::WebApp::Create({});
    if (!created) {
        messages.push_back(created.Error());
        Show(messages, true);
        return;
    }
    auto app = std::move(*created);
    s_game = new Game();
    s_game->App = std::move(app);
    s_game->Scene = std::make_unique<platform::Scene>();
    s_game->App->DescribeDevice(s_game->Scene->Service<platform::DeviceFeatures>());
    kelno::GameSceneRefs refs = kelno::GameScene::Build(*s_game->Scene, levels.Levels);
    // The scene's save store has read the stored progress: a damaged file is the player's to know of.
    if (std::string damage = ZRM::GorvaSaveData::DamageNotice(); !damage.empty()) messages.push_back(damage);
    Show(messages, false);
    s_game->Hook = std::make_unique<kelno::TestHook>(*s_game->Scene, refs, *s_game->App, messages);
    // A hidden page pauses a run (the song stops with the page's sound); back on it, the player resumes.
    s_game->App->OnVisibility([refs](bool visible) {
        kelno::KelnoAudioGame* game = refs.Game.Get();
        if (visible || !game || !game->Owner().ActiveSelf() || game->IsPaused()) return;
        if (refs.SummaryScreen && refs.SummaryScreen->ActiveSelf()) return;
        if (refs.LevelSelection && refs.LevelSelection->ActiveSelf()) return;
        game->Pause(true);
    });
    s_game->App->Start(*s_game->Scene, [](double startMs, double frameMs) { s_game->Hook->AfterFrame(startMs, frameMs); });
}

}  // namespace

int main() {
    setenv("KELNO_DATA_DIR", c_dataFolder, 1);
    setenv("KELNO_ASSETS_DIR", "/assets", 0);
    platform::WebStorage::Mount(c_dataFolder, [](const std::string&) { kelno::FetchExtraLevels(StartGame); });
    // The page lives on after main: the frames come from the browser.
    return 0;
}
