#include "../platform/files/ScopedEnvironment.h"
#include "game/LevelLoader.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/Showcase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace kelno {
namespace {

std::shared_ptr<LevelScriptable> Song() {
    LevelLoadResult loaded = LevelLoader(platform::eClipDecoding::Full)
                                 .Load(std::filesystem::path(KELNO_TEST_DATA_DIR) / "game/levels/demo/demo.level.json");
    EXPECT_TRUE(loaded.Ok()) << loaded.Error;
    return loaded.Level;
}

// A snapshot of every transform and line under a station, to see whether the song moves anything.
std::vector<float> Pose(platform::SceneObject& object) {
    std::vector<float> values;
    const platform::Matrix4 m = object.GetTransform().LocalToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) values.push_back(m[c][r]);
    if (auto* renderer = object.GetComponent<platform::MeshRenderer>(); renderer && renderer->SharedMaterial()) {
        const platform::Color c = renderer->SharedMaterial()->MainColor();
        values.insert(values.end(), {c.r, c.g, c.b, c.a});
    }
    if (auto* line = object.GetComponent<platform::LineRenderer>())
        for (const auto& p : line->Positions()) values.insert(values.end(), {p.x, p.y, p.z});
    for (int i = 0; i < object.ChildCount(); ++i) {
        auto below = Pose(object.Child(i));
        values.insert(values.end(), below.begin(), below.end());
    }
    return values;
}

TEST(Showcase, EveryStationIsLabelledAndMovesWithTheSong) {
    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    platform::AttachHeadlessAudio(driver, scene);
    ShowcaseRefs refs = Showcase::Build(scene, Song());
    ASSERT_GE(refs.StationIds.size(), 8u);
    EXPECT_EQ(std::set<std::string>(refs.StationIds.begin(), refs.StationIds.end()).size(), refs.StationIds.size());
    driver.Step(30);
    std::vector<std::vector<float>> before;
    for (const auto& station : Showcase::Stations()) {
        platform::SceneObject* root = scene.Find(station.Title);
        ASSERT_NE(root, nullptr) << station.Title;
        before.push_back(Pose(*root));
    }
    std::vector<bool> changed(before.size(), false);
    for (int frame = 0; frame < 90; ++frame) {
        driver.Step(1);
        size_t i = 0;
        for (const auto& station : Showcase::Stations()) {
            if (Pose(*scene.Find(station.Title)) != before[i]) changed[i] = true;
            ++i;
        }
    }
    size_t i = 0;
    for (const auto& station : Showcase::Stations()) EXPECT_TRUE(changed[i++]) << station.Title << " did not follow the song";

    // The camera moves to the chosen station and wraps around at the ends.
    ShowcaseCamera& camera = *refs.Camera;
    camera.Previous();
    EXPECT_EQ(camera.Station(), camera.StationCount() - 1);
    camera.Next();
    camera.Next();
    EXPECT_EQ(camera.Station(), 1);
    driver.Step(120);
    EXPECT_NEAR(camera.GetTransform().Position().x, ShowcaseCamera::StationPosition(1).x, 0.05f);
}

TEST(Showcase, OneStationAlone) {
    platform::Scene scene;
    ShowcaseRefs refs = Showcase::Build(scene, Song(), {"circle"});
    EXPECT_EQ(refs.StationIds, std::vector<std::string>{"circle"});
    EXPECT_EQ(refs.Camera->StationCount(), 1);
}

}  // namespace
}  // namespace kelno
