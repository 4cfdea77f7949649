/*
 * Builds one showcase station in a headless scene, edits component fields through their
 * descriptions and checks that the change shows after a single further frame. Build has to run
 * first, because it creates the driver and the references that the tests use. The last test reads
 * the station back as JSON and compares its fields, stream window and clock with the song.
 */
#include "GameTestLevels.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/inspect/FieldList.h"
#include "platform/render/Camera.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseDump.h"
#include "visualizers/KelnoAudio_FOVVisualizer.h"
#include "visualizers/KelnoAudio_ScaleVisualizer.h"
#include "visualizers/multipoint/RingVisualizer.h"

#include <gtest/gtest.h>

namespace kelno {
namespace {

using platform::FieldList;
using platform::Vector3;

// One gallery station on a level whose energy climbs from 0 to 1 over ten seconds.
class StationFields : public ::testing::Test {
protected:
    void Build(const std::string& station) {
        m_driver = std::make_unique<platform::HeadlessDriver>(m_scene);
        platform::AttachHeadlessAudio(*m_driver, m_scene);
        m_refs = Showcase::Build(m_scene, testing::MakeLevel("Fields", 10.0f), {station});
        // Half a second at 60 frames a second, so the components have already run before a test
        // edits them.
        m_driver->Step(30);
    }
    platform::SceneObject& Content() { return *m_refs.StationContents.front().Get(); }
    template <class T>
    T& Find() {
        T* found = Content().GetComponentInChildren<T>();
        if (!found) ADD_FAILURE() << "the station holds no such component";
        return *found;
    }
    // Describes the component into the caller's list and returns an entry from it, so the list has
    // to outlive the result. An unknown name throws, as there is no entry to return.
    static const platform::FieldDescription& Field(FieldList& fields, platform::Component& component,
                                                   const char* name) {
        component.DescribeFields(fields);
        const platform::FieldDescription* field = fields.Find(name);
        if (!field) throw std::runtime_error(std::string("no field ") + name);
        return *field;
    }

    // Declared before the driver, which is built on it, so that the driver is destroyed first.
    platform::Scene m_scene;
    std::unique_ptr<platform::HeadlessDriver> m_driver;
    ShowcaseRefs m_refs;
};

TEST_F(StationFields, AnEditedFieldChangesTheSceneOnTheNextFrame) {
    Build("scale");
    auto& scale = Find<KelnoAudio_ScaleVisualizer>();
    platform::Transform& cube = scale.Owner().GetTransform();
    // The cube starts below 3, so a scale of 4 later cannot be left over from before the edit.
    ASSERT_LT(cube.LocalScale().x, 3.0f);
    FieldList fields;
    // Equal ends: whatever the energy, the cube takes that scale.
    Field(fields, scale, "m_minScale").Set(Vector3(4.0f));
    Field(fields, scale, "m_maxScale").Set(Vector3(4.0f));
    // The field itself changes at once; the cube follows when the next frame runs.
    EXPECT_EQ(scale.MinScale(), Vector3(4.0f));
    m_driver->Step(1);
    EXPECT_EQ(cube.LocalScale(), Vector3(4.0f));
}

TEST_F(StationFields, AnEditedCameraRangeReachesTheStationCamera) {
    Build("fov");
    auto& fov = Find<KelnoAudio_FOVVisualizer>();
    auto* camera = fov.Owner().GetComponent<platform::Camera>();
    ASSERT_NE(camera, nullptr);
    FieldList fields;
    // Equal ends again make the result independent of the energy.
    Field(fields, fov, "m_minFov").Set(100.0f);
    Field(fields, fov, "m_maxFov").Set(100.0f);
    m_driver->Step(1);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 100.0f);
}

TEST_F(StationFields, AFieldBehindASetterRunsIt) {
    Build("ring");
    auto& ring = Find<RingVisualizer>();
    FieldList fields;
    const platform::FieldDescription& points = Field(fields, ring, "m_pointsCount");
    EXPECT_EQ(points.Range.Min, 8.0f);
    EXPECT_EQ(points.Range.Max, 512.0f);
    points.Set(48);
    m_driver->Step(1);
    EXPECT_EQ(ring.PointsCount(), 48);
    // The values have to be resized along with the count; storing the number alone would leave the
    // two apart.
    EXPECT_EQ(ring.Values().size(), 48u);
}

TEST_F(StationFields, TheDumpShowsFieldsAndTheBoundStreamsWindow) {
    Build("scale");
    auto& scale = Find<KelnoAudio_ScaleVisualizer>();
    scale.SetMaxScale(Vector3(3.0f));
    const nlohmann::ordered_json dump = DumpStationContent(Content());
    const nlohmann::ordered_json* entry = nullptr;
    // A std::function, because the lambda calls itself for each child. The pointer it sets leads
    // into dump, so dump has to stay alive and unchanged.
    std::function<void(const nlohmann::ordered_json&)> search = [&](const nlohmann::ordered_json& object) {
        for (const auto& component : object["components"])
            if (component["type"] == "KelnoAudio_ScaleVisualizer") entry = &component;
        for (const auto& child : object["children"]) search(child);
    };
    search(dump);
    ASSERT_NE(entry, nullptr) << dump.dump(2);
    EXPECT_EQ((*entry)["fields"]["m_maxScale"], nlohmann::ordered_json({3.0, 3.0, 3.0}));
    EXPECT_EQ((*entry)["fields"]["m_dataStream"], "Fields_energy");
    EXPECT_EQ((*entry)["fields"]["m_audioSource"], "Song");
    const auto& stream = (*entry)["stream"];
    EXPECT_EQ(stream["name"], "Fields_energy");
    EXPECT_EQ(stream["interpretation"], "Continuous");
    // The components read the song before the mixer advances it at the end of the frame.
    EXPECT_NEAR(stream["clock"].get<float>(), m_refs.Song->Time() - 1.0f / 60.0f, 1e-4f);
    ASSERT_EQ(stream["events"].size(), 1u);
    // Energy climbs 0.1 a second: the window's one event is the value at the clock.
    EXPECT_NEAR(stream["events"][0][1].get<float>(), 0.1f * stream["clock"].get<float>(), 1e-3f);
}

}  // namespace
}  // namespace kelno
