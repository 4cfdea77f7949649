// A song dropped onto the running game: the game keeps stepping its frames
// while the worker analyses it, the label shows the progress and then the
// result, and the level joins the list; a bad file only says why. The songs go
// through the importer module as built, opened when the first song is dropped.
#include "DropImport.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/files/TemporaryFolder.h"
#include "scenes/GameScene.h"
#include "game/LevelLoader.h"
#include "platform/assets/AssetsDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace kelno {
namespace {
namespace fs = std::filesystem;

platform::Result<const ImportModule*> BuiltModule() { return OpenImportModule(KELNO_IMPORT_MODULE_FILE); }

TEST(DropImport, ADroppedSongIsImportedWhileTheGameRunsAndJoinsTheList) {
    platform::TemporaryFolder folder;
    LevelSet bundled = LevelLoader().LoadFolder(platform::AssetsDirectory() / "levels");
    ASSERT_EQ(bundled.Levels.size(), 3u);
    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    const GameSceneRefs refs = GameScene::Build(scene, bundled.Levels);
    platform::UiLabel& label = *refs.Player.MenuMessage;
    auto& importer = scene.CreateObject("Drop Import").AddComponent<DropImporter>();
    importer.Configure(*refs.Game, label, folder.Path() / "levels", BuiltModule);

    std::ofstream(folder.Path() / "notes.mp3") << "not a song";
    importer.Queue(folder.Path() / "notes.mp3");
    importer.Queue(platform::AssetsDirectory() / "levels" / "sunday-drift.ogg");
    bool sawProgress = false;
    int frames = 0;
    const auto started = std::chrono::steady_clock::now();
    while (importer.Busy() && std::chrono::steady_clock::now() - started < std::chrono::seconds(120)) {
        driver.Step();
        ++frames;
        sawProgress = sawProgress || label.Text().rfind("importing sunday-drift.ogg", 0) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(importer.Busy());
    EXPECT_TRUE(sawProgress);
    EXPECT_GT(frames, 10);  // the frames went on while the worker analysed
    EXPECT_EQ(label.Text(), "added \"sunday-drift\": 96.0 bpm, 172 platforms") << label.Text();
    ASSERT_EQ(refs.Game->LevelsList().size(), 4u);
    EXPECT_EQ(refs.Game->LevelsList()[3]->TrackName, "sunday-drift");
    ASSERT_NE(refs.LevelButton(3), nullptr);
    EXPECT_TRUE(fs::exists(folder.Path() / "levels" / "sunday-drift" / "sunday-drift.level.json"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() / "levels"), fs::directory_iterator()), 1);
}

TEST(DropImport, AFileThatIsNotAudioSaysWhyAndAddsNothing) {
    platform::TemporaryFolder folder;
    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    const GameSceneRefs refs = GameScene::Build(scene, {});
    platform::UiLabel& label = *refs.Player.MenuMessage;
    auto& importer = scene.CreateObject("Drop Import").AddComponent<DropImporter>();
    importer.Configure(*refs.Game, label, folder.Path() / "levels", BuiltModule);
    std::ofstream(folder.Path() / "notes.mp3") << "not a song";
    importer.Queue(folder.Path() / "notes.mp3");
    for (int i = 0; i < 5000 && importer.Busy(); ++i) {
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(importer.Busy());
    // The file's name, not its whole path, which can be wider than the screen.
    EXPECT_EQ(label.Text().rfind("cannot import: notes.mp3: cannot decode audio", 0), 0u) << label.Text();
    EXPECT_EQ(label.Text().find(folder.Path().string()), std::string::npos) << label.Text();
    EXPECT_TRUE(refs.Game->LevelsList().empty());
}

TEST(DropImport, WithoutTheImporterModuleEachSongSaysSoAndTheGameGoesOn) {
    platform::TemporaryFolder folder;
    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    const GameSceneRefs refs = GameScene::Build(scene, {});
    platform::UiLabel& label = *refs.Player.MenuMessage;
    auto& importer = scene.CreateObject("Drop Import").AddComponent<DropImporter>();
    const fs::path missing = folder.Path() / "kelno-import.so";
    importer.Configure(*refs.Game, label, folder.Path() / "levels", [&] { return OpenImportModule(missing); });
    importer.Queue(platform::AssetsDirectory() / "levels" / "sunday-drift.ogg");
    importer.Queue(platform::AssetsDirectory() / "levels" / "neon-steps.ogg");
    for (int i = 0; i < 10 && importer.Busy(); ++i) driver.Step();
    ASSERT_FALSE(importer.Busy());
    EXPECT_EQ(label.Text().rfind("cannot import: neon-steps.ogg: the song importer cannot be loaded: ", 0), 0u)
        << label.Text();
    EXPECT_NE(label.Text().find(missing.string()), std::string::npos) << label.Text();
    EXPECT_TRUE(refs.Game->LevelsList().empty());
    EXPECT_FALSE(fs::exists(folder.Path() / "levels"));
}

}  // namespace
}  // namespace kelno
