#include "GameTestLevels.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/inspect/ComponentName.h"
#include "platform/inspect/FieldList.h"
#include "platform/render/Camera.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseDump.h"
#include "visualizers/KelnoAudio_FOVVisualizer.h"
#include "visualizers/KelnoAudio_ScaleVisualizer.h"
#include "visualizers/multipoint/RingVisualizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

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

// Every field a scene author sets on a component is described, so the
// inspector and --dump reach it: each component of the gallery (the whole
// scene, so the feed too) against the fields its author sets, an array by its
// name without the index.
TEST(DescribedFields, EveryFieldAnAuthorSetsIsDescribed) {
    const std::vector<std::string> base{"m_audioSource", "m_dataStream", "m_nameExtension", "m_timeOffset"};
    const std::vector<std::string> advanced{"m_pointsCount",          "m_singleVisualizerPrefab",
                                            "m_manuallyManageVisualizers", "m_colorGradient",
                                            "m_affectedAngleBehaviour", "m_affectedAngleRange",
                                            "m_acceptOnlyHigherValues", "m_falloffSpeed",
                                            "m_valueScale",             "m_range",
                                            "m_threshold"};
    const std::vector<std::string> steps{"m_basePosition", "m_positionChange", "m_baseRotation",
                                         "m_rotationChange", "m_baseScale",     "m_scaleChange"};
    const std::vector<std::string> particleField{
        "m_depthRefreshDelay", "m_valueDiff",    "m_particleSize",  "m_particleRotation",
        "m_adjustParticleSizeForCirumverrence", "m_circleInwards", "m_ringAngleDiff"};
    struct Case {
        const char* component;
        std::vector<std::vector<std::string>> fields;
    };
    const std::vector<Case> cases{
        {"KelnoAudio_PositionVisualizer",
         {base, {"m_minPosition", "m_maxPosition", "m_maxValueDuration", "m_linearFalloff"}}},
        {"KelnoAudio_RotationVisualizer", {base, {"m_minRotation", "m_maxRotation", "m_additiveRotationPerSecond"}}},
        {"KelnoAudio_ScaleVisualizer", {base, {"m_minScale", "m_maxScale"}}},
        {"KelnoAudio_ScaleSingleEventsVisualization", {base, {"m_minScale", "m_maxScale", "m_scaleDownDuration"}}},
        {"KelnoAudio_MoveVisualizer", {base, {"m_minLocalSpeed", "m_maxLocalSpeed"}}},
        {"KelnoAudio_LookAtRotationVisualizer",
         {base,
          {"m_lookAt", "m_lookAtOffset", "m_minPosition", "m_maxPosition", "m_rotationAxis",
           "m_rotationSpeedMultiplier"}}},
        {"KelnoAudio_FOVVisualizer", {base, {"m_minFov", "m_maxFov", "m_camera"}}},
        {"KelnoAudio_LightIntensity", {base, {"m_minIntensity", "m_maxIntensity", "m_light"}}},
        {"KelnoAudio_LightRange", {base, {"m_minRange", "m_maxRange", "m_light"}}},
        {"KelnoAudio_SpotlightAngle", {base, {"m_minAngle", "m_maxAngle", "m_light"}}},
        {"KelnoAudio_LightColor", {base, {"m_colorGradient", "m_light"}}},
        {"KelnoAudio_CameraBackColor", {base, {"m_colors", "m_camera", "m_useNormalizedEvents"}}},
        {"KelnoAudio_ColorVisualizer", {base, {"m_spriteRenderer", "m_colors", "m_useNormalizedEvents"}}},
        {"KelnoAudio_SizeVisualizer", {base, {"m_spriteRenderer", "m_minSize", "m_maxSize"}}},
        {"KelnoAudio_TextVisualizer", {base, {"m_textMesh"}}},
        {"KelnoAudio_ShaderVisualizer",
         {base,
          {"m_parameterName", "m_parameterType", "m_colorGradient", "m_floatCurve", "m_floatCurveMultiplicator",
           "m_intCurve", "m_intCurveMultiplicator"}}},
        {"KelnoAudio_ShakeVisualizer", {base, {"m_shakeSpeed", "m_maxShakeOffset", "m_shakeDuration"}}},
        {"KelnoAudio_ParticleBurstVisualizer", {base, {"m_burstAmmount"}}},
        {"KelnoAudio_ParticleColorVisualizer", {base, {"m_startColor", "m_endColor"}}},
        {"KelnoAudio_ParticleEmmisionVisualizer", {base, {"m_minEmmision", "m_maxEmisison"}}},
        {"EqualizerFeed", {{"m_samplesCount", "m_audioSource", "m_scriptableOutput"}}},
        {"CircleVisualizer", {base, advanced, {"m_lineRenderer", "m_radius", "m_maxValue"}}},
        {"RingVisualizer", {base, advanced, {"m_ringRadius"}}},
        {"PlaneVisualizer",
         {base, advanced, {"m_visualizerSampleOffset", "m_visualizerRowOffset", "m_depth", "m_depthRefreshDelay"}}},
        {"StackAdvancedVisualiser", {base, advanced, steps, {"m_visualisersPrefabs"}}},
        {"SingleVisualizerGameObject",
         {steps, {"m_renderer", "m_additiveRotation", "m_visualizerObject"}}},
        {"StackSingleVisualizer", {steps, {"m_renderer", "m_colorGradient", "m_objectsPrefab", "m_objectsCount"}}},
        {"ObjectsStackVisualiser", {base, steps, {"m_objectsPrefab", "m_objectsCount"}}},
        {"MoveAndReset", {{"m_speed", "m_resetAfter"}}},
        {"ParticleCircleVisualizer",
         {base, advanced, particleField, {"m_ringsCount", "m_ringRadiusDiff", "m_baseCircleRadius"}}},
        {"ParticlePlaneVizualizer",
         {base, advanced, particleField, {"m_depth", "m_pointDiff", "m_rowDiff", "m_circle", "m_baseCircleRadius"}}},
        {"ParticleShapeVisualizer",
         {base, advanced, particleField,
          {"m_pointsPerSide", "m_sidesCount", "m_ringsCount", "m_baseRingRadius", "m_ringRadiusDiff"}}},
        {"KelnoAudio_MeshVerticesRadialOffset",
         {base,
          {"m_offset", "m_vectorZero", "m_pointsPerSample", "m_samplesPerSecond", "m_distanceOnX", "m_distanceOnY",
           "m_distanceOnZ", "m_secondBetweenMinAndMaxDistance"}}},
        {"KelnoAudio_MeshVerticesShake", {base, {"m_shakeSpeed", "m_maxShakeOffset"}}},
    };

    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    platform::AttachHeadlessAudio(driver, scene);
    Showcase::Build(scene, testing::MakeLevel("Fields", 10.0f));
    // What each kind of component describes, over every one of its kind in the scene.
    std::map<std::string, std::set<std::string>> described;
    std::function<void(platform::SceneObject&)> collect = [&](platform::SceneObject& object) {
        for (const auto& component : object.Components()) {
            FieldList fields;
            component->DescribeFields(fields);
            std::set<std::string>& names = described[platform::ComponentName(*component)];
            for (const platform::FieldDescription& field : fields.Fields())
                names.insert(field.Name.substr(0, field.Name.find('[')));
        }
        for (int i = 0; i < object.ChildCount(); ++i) collect(object.Child(i));
    };
    for (int i = 0; i < scene.RootCount(); ++i) collect(scene.Root(i));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        ASSERT_TRUE(described.count(c.component)) << "not in the gallery";
        for (const auto& group : c.fields)
            for (const std::string& name : group)
                EXPECT_TRUE(described[c.component].count(name)) << name << " is not described";
    }
}

}  // namespace
}  // namespace kelno
