/*
 * Plays the demo level to its end without a window, under each autopilot, and checks landings,
 * points, rank and the best kept in the save. Each test loads the level afresh and gets its own
 * temporary data folder, while the runs inside one test share that folder. Their order therefore
 * matters: the perfect run sets the best that the later runs are measured against. Expected scores
 * come from a track built separately in a bare scene, not from the run under test.
 */
#include "../platform/files/ScopedEnvironment.h"
#include "game/LevelLoader.h"
#include "game/TrackBuilder.h"
#include "platform/core/Scene.h"
#include "platform/files/TemporaryFolder.h"
#include "save/GorvaSaveData.h"
#include "scenes/GameScene.h"
#include "scenes/HeadlessPlay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <set>

namespace kelno {
namespace {

class HeadlessPlay : public ::testing::Test {
protected:
    void SetUp() override {
        m_environment.Set("KELNO_DATA_DIR", m_data.Path().string());
        LevelLoadResult loaded =
            LevelLoader().Load(std::filesystem::path(KELNO_TEST_DATA_DIR) / "game/levels/demo/demo.level.json");
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with an empty
        // level list.
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
        m_levels = {*loaded};
    }
    HeadlessRunResult Play(eAutopilot autopilot) {
        HeadlessRunOptions options;
        options.Autopilot = autopilot;
        return PlayLevelHeadless(m_levels, 0, options);
    }
    // The lanes the track builder gives the demo level, platform by platform.
    std::vector<float> Lanes() {
        platform::Scene scene;
        auto& builder = scene.CreateObject("Track").AddComponent<TrackBuilder>();
        // The platforms are bare objects, because only the positions the builder gives them are
        // read.
        builder.SetPlatformPrefab(platform::ObjectTemplate(
            "P", [](platform::Scene& s, platform::SceneObject* parent) -> platform::SceneObject& {
                return s.CreateObject("P", parent);
            }));
        builder.BuildLevel(*m_levels[0], 5.0f);
        std::vector<float> lanes;
        for (const auto& platformRef : builder.Samples()) lanes.push_back(platformRef->GetTransform().Position().x);
        return lanes;
    }

    platform::TemporaryFolder m_data;
    // Declared after the folder, so it is destroyed first, while the folder its variable names
    // still exists.
    platform::testing::ScopedEnvironment m_environment;
    std::vector<std::shared_ptr<LevelScriptable>> m_levels;
};

TEST_F(HeadlessPlay, EachAutopilotPlaysTheWholeLevelAndTheBestFollows) {
    const std::vector<float> lanes = Lanes();
    // With three different lanes at least two lie off the middle, so the unsteered run below must
    // miss at least twice and cannot equal the perfect score.
    ASSERT_GE(std::set<float>(lanes.begin(), lanes.end()).size(), 3u);

    HeadlessRunResult perfect = Play(eAutopilot::Perfect);
    ASSERT_TRUE(perfect.Finished) << perfect.Error;
    EXPECT_EQ(perfect.Platforms, static_cast<int>(lanes.size()));
    ASSERT_EQ(perfect.Landings.size(), lanes.size());
    for (const auto& landing : perfect.Landings) EXPECT_EQ(landing.Points, 100) << "platform " << landing.Platform;
    EXPECT_EQ(perfect.Points, 100 * perfect.Platforms);
    EXPECT_EQ(perfect.Rank, "S");
    EXPECT_TRUE(perfect.NewBest);
    // Best is the record from before the run, so it is 0 here although this run sets a new one;
    // the next run reports these points as its best.
    EXPECT_EQ(perfect.Best, 0);
    EXPECT_EQ(perfect.Summary,
              "Demo\n\nPOINTS\n" + std::to_string(perfect.Points) + "<size=50%>\nBEST: 0<size=100%>\n\nRANK: S");

    // Never steering, the spring lands in the middle lane: full points there, a miss elsewhere.
    HeadlessRunResult none = Play(eAutopilot::None);
    ASSERT_TRUE(none.Finished) << none.Error;
    int expected = 0;
    for (size_t i = 0; i < lanes.size(); ++i) {
        // Lanes 0, 2, 0 would give 100 - 10 + 100 = 190.
        const int points = lanes[i] == 0.0f ? 100 : -10;
        expected += points;
        EXPECT_EQ(none.Landings[i].Points, points) << "platform " << i << " in lane " << lanes[i];
    }
    EXPECT_EQ(none.Points, expected);
    EXPECT_FALSE(none.NewBest);
    EXPECT_EQ(none.Best, perfect.Points);

    HeadlessRunResult random = Play(eAutopilot::Random);
    ASSERT_TRUE(random.Finished) << random.Error;
    EXPECT_EQ(random.Landings.size(), lanes.size());
    EXPECT_EQ(random.Best, perfect.Points);

    // What a later start of the game reads back from the save file.
    platform::Scene later;
    later.CreateObject("Save Data").AddComponent<ZRM::GorvaSaveData>();
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue("Demo_HIGHSCORE", 0), perfect.Points);
    EXPECT_EQ(ZRM::GorvaSaveData::GetStringValue("Demo_RANK").value_or(""), "S");
}

TEST_F(HeadlessPlay, ARunThatStopsShortStillReportsHowFarItGot) {
    const std::size_t platforms = Lanes().size();
    HeadlessRunOptions options;
    // Paused part of the way in, the run never reaches its summary.
    long pausedAt = -1;
    options.AfterFrame = [&](platform::Scene&, const GameSceneRefs& refs, long frame) {
        // Click can be refused, so it is tried on each frame from 420 on until one is taken;
        // pausedAt then stops further clicks.
        if (pausedAt < 0 && frame >= 420 && refs.PauseButton->Click()) pausedAt = frame;
    };
    HeadlessRunResult stopped = PlayLevelHeadless(m_levels, 0, options);
    ASSERT_GE(pausedAt, 0) << "the pause button never took the click";
    EXPECT_FALSE(stopped.Finished);
    EXPECT_EQ(stopped.Error, "the run did not reach its summary");
    EXPECT_GT(stopped.Frames, pausedAt);
    EXPECT_EQ(stopped.Platforms, static_cast<int>(platforms));
    ASSERT_GT(stopped.Landings.size(), 0u);
    EXPECT_LT(stopped.Landings.size(), platforms);
    // The default options steer for full points, so 12 landings before the pause must total 1200.
    EXPECT_EQ(stopped.Points, 100 * static_cast<int>(stopped.Landings.size()));
}

TEST_F(HeadlessPlay, TheRandomAutopilotIsRepeatableBySeed) {
    HeadlessRunOptions options;
    options.Autopilot = eAutopilot::Random;
    options.Seed = 7;
    HeadlessRunResult first = PlayLevelHeadless(m_levels, 0, options);
    HeadlessRunResult second = PlayLevelHeadless(m_levels, 0, options);
    ASSERT_TRUE(first.Finished && second.Finished);
    EXPECT_EQ(first.Points, second.Points);
    // The list holds one level, so index 3 is out of range and must come back as an unfinished
    // run.
    EXPECT_FALSE(PlayLevelHeadless(m_levels, 3, options).Finished);
}

}  // namespace
}  // namespace kelno
