#include "../visualizers/VisualizerTestScene.h"
#include "mesh/KelnoAudio_MeshVerticesRadialOffset.h"
#include "mesh/KelnoAudio_MeshVerticesShake.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelno {
namespace {

using platform::eLogLevel;
using platform::ScopedLogCapture;
using platform::Vector3;
using Stream = std::shared_ptr<KelnoData_Scriptable>;

// Values already in [0, 1], and a duration of its own (the song's length).
Stream SongStream(eKelnoAudioDataInterpretation mode, std::vector<KelnoDataCell> cells, float duration) {
    Stream stream = MakeStream(mode, std::move(cells));
    // Set after the stream is made, so this length holds whatever the cells span; the radial tests
    // rely on it for the end of their field.
    stream->SetDuration(duration);
    return stream;
}

std::shared_ptr<platform::Mesh> MeshOf(std::vector<Vector3> vertices) {
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->SetVertices(std::move(vertices));
    return mesh;
}

// A song playing from 0 in frames of 1/8 s (exact in binary). The mixer moves
// the song on after each frame, so a frame reads the time the song had before it.
struct DeformerScene : ::testing::Test {
    static constexpr float c_frame = 0.125f;
    platform::Scene scene;
    // The scene must be declared before the driver and the player, since members are initialised
    // in order and both are made from it.
    platform::HeadlessDriver driver{scene, c_frame};
    platform::AudioPlayer& player = scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();

    DeformerScene() {
        platform::AttachHeadlessAudio(driver, scene);
        player.SetClip(std::make_shared<platform::AudioClip>("song", 1000, 1, std::size_t{1000 * 60}));
        player.Play();
    }

    // A mesh object with a deformer whose fields `configure` sets before its
    // creation hook runs, as a scene template would.
    template <class T>
    T& Build(std::shared_ptr<platform::Mesh> mesh, Stream stream, const std::function<void(T&)>& configure = {}) {
        // Holds back the creation hook until the scope ends on return. Without it the hook would
        // run inside AddComponent, before Setup and configure had set anything. When Build returns
        // the hook has run, so callers can read the prepared distances or offsets at once.
        platform::Scene::BuildScope scope(scene);
        platform::SceneObject& object = scene.CreateObject("Blob");
        // A null mesh leaves the object without a filter, which is how tests make the missing-mesh
        // case; an empty mesh still gets one.
        if (mesh) object.AddComponent<platform::MeshFilter>(std::move(mesh));
        T& deformer = object.AddComponent<T>();
        deformer.Setup(&player, std::move(stream));
        // Runs after Setup, so it can also override the player or the stream.
        if (configure) configure(deformer);
        return deformer;
    }

    // Reads the mesh the filter holds now, which is the deformed one. The result refers to live
    // vertices, so copy it to compare one frame with the next. The deformer's object must have a
    // filter.
    static const std::vector<Vector3>& VerticesOf(const platform::Component& deformer) {
        return deformer.Owner().GetComponent<platform::MeshFilter>()->SharedMesh()->Vertices();
    }
};

using RadialOffset = DeformerScene;
using Radial = KelnoAudio_MeshVerticesRadialOffset;

// Unchosen axes drop out of the root: all three give sqrt(9 + 16 + 144) = 13, x and y give sqrt(9
// + 16) = 5, and none gives 0.
TEST(RadialOffsetDistance, CountsOnlyTheChosenAxes) {
    struct Case {
        bool x, y, z;
        float distance;
    };
    const Vector3 a(1, 2, 3), b(4, 6, 15);  // differences 3, 4, 12
    const std::vector<Case> cases{
        {true, true, true, 13.0f},   {true, true, false, 5.0f},   {false, true, false, 4.0f},
        {false, false, true, 12.0f}, {false, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Radial::GetDistance(a, b, c.x, c.y, c.z), c.distance) << c.x << c.y << c.z;
        // Swapping the points changes the signs of the differences only, so the distance stays.
        EXPECT_FLOAT_EQ(Radial::GetDistance(b, a, c.x, c.y, c.z), c.distance);
    }
}

TEST_F(RadialOffset, MapsEachVertexsDistanceFromTheCentreAndItsAngleAboutTheOffset) {
    // Centre (0, 0, 0); angle zero along +x; angles measured about +y, where a
    // positive turn takes +x towards -z.
    auto& radial = Build<Radial>(MeshOf({{1, 0, 0}, {-1, 0, 0}, {0, 0, 2}, {0, 0, -2}}), nullptr, [](Radial& r) {
        r.SetOffset({0, 1, 0});
        r.SetVectorZero({1, 0, 0});
    });
    EXPECT_FLOAT_EQ(radial.MinDist(), 1.0f);
    EXPECT_FLOAT_EQ(radial.MaxDist(), 2.0f);
    // The distances 1, 1, 2, 2 are mapped to [0, 1] as (d - min) / (max - min).
    EXPECT_EQ(radial.Distances(), (std::vector<float>{0, 0, 1, 1}));
    // An angle in degrees becomes (angle + 180) / 360. Vertex 0 lies at angle 0 and gives 0.5,
    // vertex 1 at 180 gives 1, vertex 2 on +z at -90 gives 0.25, and vertex 3 on -z at +90 gives
    // 0.75.
    const std::vector<float> angles{0.5f, 1.0f, 0.25f, 0.75f};
    ASSERT_EQ(radial.Positions().size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(radial.Positions()[i], angles[i], 1e-6f) << "vertex " << i;
}

TEST_F(RadialOffset, AnglesAreTakenFromTheMeshOriginTowardsCentrePlusVectorZero) {
    // Centre (2, 0, 0): angle zero points along centre + (0, 0, 0) = +x from the origin.
    auto& radial = Build<Radial>(MeshOf({{2, 0, 1}, {2, 0, -1}, {4, 0, 0}, {0, 0, 0}}), nullptr, [](Radial& r) {
        r.SetOffset({0, 1, 0});
    });
    ASSERT_EQ(radial.Positions().size(), 4u);
    // Seen from the origin, (2, 0, 1) lies atan(1 / 2) = 26.565 degrees off +x towards +z, the
    // negative way round. Measured from the centre instead, the first two vertices would lie a
    // quarter turn either side, at 0.25 and 0.75.
    EXPECT_NEAR(radial.Positions()[0], (180.0f - 26.565051f) / 360.0f, 1e-5f);
    EXPECT_NEAR(radial.Positions()[1], (180.0f + 26.565051f) / 360.0f, 1e-5f);
    EXPECT_NEAR(radial.Positions()[2], 0.5f, 1e-6f) << "in the direction of angle zero";
    EXPECT_NEAR(radial.Positions()[3], 0.5f, 1e-6f) << "a vertex at the origin has no direction: angle 0";
}

TEST_F(RadialOffset, DistanceOnYAloneGivesVerticesAtOneHeightOneDistance) {
    auto& radial = Build<Radial>(MeshOf({{0, 0, 0}, {7, 0, 2}, {0, 1, 0}, {0, 4, 5}}), nullptr, [](Radial& r) {
        r.SetDistanceOnX(false);
        r.SetDistanceOnZ(false);
    });
    // Heights 0, 0, 1, 4 around a mean height of 1.25.
    EXPECT_FLOAT_EQ(radial.MinDist(), 0.25f);
    EXPECT_FLOAT_EQ(radial.MaxDist(), 2.75f);
    ASSERT_EQ(radial.Distances().size(), 4u);
    // The first two heights are 1.25 from the mean, so (1.25 - 0.25) / (2.75 - 0.25) = 0.4,
    // although their x and z differ.
    EXPECT_FLOAT_EQ(radial.Distances()[0], 0.4f);
    EXPECT_FLOAT_EQ(radial.Distances()[1], 0.4f);
    EXPECT_FLOAT_EQ(radial.Distances()[2], 0.0f);
    EXPECT_FLOAT_EQ(radial.Distances()[3], 1.0f);
}

TEST_F(RadialOffset, VerticesAllAtOneDistanceAllMapToZero) {
    // The centre is (0, 0, 0) and each vertex lies 1 from it, so max - min is 0. Dividing by that
    // range would give no number; the mapped distance has to be 0 instead.
    auto& radial = Build<Radial>(MeshOf({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}), nullptr);
    EXPECT_EQ(radial.Distances(), (std::vector<float>{0, 0, 0, 0}));
}

// One spike at the ring's middle point at 1.0 s: the field (8 points, 4 rows a
// second, falloff 10 a second) reads 1 there at 1.0 s, falling linearly to 0
// a row (0.25 s) either side. Five vertices along +x, all at angle zero (the
// ring's middle), at mapped distances 1, 0.5, 0, 0.5, 1 from the centre (3, 0, 0).
struct TravellingSpike : RadialOffset {
    // Not const, so that a test can put another stream here before it calls Make. Deformers built
    // by Make share this one stream object.
    Stream stream = SongStream(eKelnoAudioDataInterpretation::SingleEvents, {{1.0f, 0.5f, 1.0f}}, 3.0f);
    std::vector<Vector3> rest{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};

    // The shift is the number of seconds by which the farthest vertices read ahead of the nearest.
    // The default offset points along +y with length 2, so a field value of 1 lifts a vertex by 2.
    Radial& Make(float shift, const Vector3& offset = {0, 2, 0}) {
        return Build<Radial>(MeshOf(rest), stream, [&](Radial& r) {
            r.SetOffset(offset);
            r.SetPointsPerSample(8);
            r.SetSamplesPerSecond(4.0f);
            r.SetSecondBetweenMinAndMaxDistance(shift);
        });
    }
    // The field's expected value at the ring's middle: 1 at 1.0 s, 0.5 at 0.875 s and 1.125 s, and
    // 0 from 0.25 s away.
    static float Spike(float t) { return std::max(0.0f, 1.0f - std::fabs(t - 1.0f) / 0.25f); }
};

TEST_F(TravellingSpike, TheFarthestVerticesReadTheFieldAheadOfTheNearestByTheShift) {
    Radial& radial = Make(0.5f);
    EXPECT_EQ(radial.Distances(), (std::vector<float>{1, 0.5f, 0, 0.5f, 1}));
    for (float p : radial.Positions()) EXPECT_FLOAT_EQ(p, 0.5f);
    // Each lead is the mapped distance times the shift of 0.5 s, so the outermost vertices peak
    // half a second before the middle one.
    const std::vector<float> lead{0.5f, 0.25f, 0.0f, 0.25f, 0.5f};
    bool moved = false;
    // Sixteen frames cover t from 0 to 1.875 s, enough for the spike to pass the outer vertices at
    // 0.5 s and the middle one at 1.0 s.
    for (int frame = 0; frame < 16; ++frame) {
        // Taken before the step, because the step leaves the player one frame further on than the
        // time the deformer read.
        const float t = player.Time();
        driver.Step();
        const auto& vertices = VerticesOf(radial);
        for (size_t i = 0; i < rest.size(); ++i) {
            // At t = 0.5 the outer vertices read Spike(1.0) = 1 and rise by 2, while the middle
            // one reads Spike(0.5) = 0 and stays.
            const float y = 2.0f * Spike(t + lead[i]);
            EXPECT_TRUE(VectorNear(vertices[i], rest[i] + Vector3(0, y, 0))) << "t " << t << ", vertex " << i;
            // Guards against a pass in which each expected lift was 0 and the comparison proved
            // nothing.
            moved = moved || y > 0.0f;
        }
    }
    EXPECT_TRUE(moved);
}

TEST_F(TravellingSpike, NoOffsetNoPlayerOrNoFieldLeavesTheRestShape) {
    Radial& still = Make(0.5f, {0, 0, 0});
    Radial& unplayed = Make(0.5f);
    // Cleared after creation, so the field exists but there is no song time to read it at.
    unplayed.SetAudioPlayer(nullptr);
    Radial& fieldless = Build<Radial>(MeshOf(rest), stream, [](Radial& r) {
        r.SetOffset({0, 2, 0});
        r.SetSamplesPerSecond(4.0f);  // no points per sample: an empty field
    });
    Radial& streamless = Build<Radial>(MeshOf(rest), nullptr, [](Radial& r) {
        r.SetOffset({0, 2, 0});
        r.SetPointsPerSample(8);
        r.SetSamplesPerSecond(4.0f);
    });
    // Two seconds take the song past the spike, so a deformer that was wrongly active would have
    // moved by then, though it may be back at rest by the end.
    driver.RunFor(2.0f);
    for (Radial* radial : {&still, &unplayed, &fieldless, &streamless}) EXPECT_EQ(VerticesOf(*radial), rest);
    // Without a stream the values array is still created, only with no values in it; a missing
    // mesh, by contrast, leaves it null.
    ASSERT_NE(streamless.ValuesArray(), nullptr);
    EXPECT_TRUE(streamless.ValuesArray()->Values().empty());
}

TEST_F(TravellingSpike, PastTheSongsEndTheFarVerticesReadTheFieldsLastRow) {
    // A spike in the last row (the window [2.75, 3) of a 3 s song).
    stream = SongStream(eKelnoAudioDataInterpretation::SingleEvents, {{2.8f, 0.5f, 1.0f}}, 3.0f);
    // The stream has to be replaced before this call, because the field is built from it during
    // creation.
    Radial& radial = Make(2.0f);
    player.SetTime(2.0f);
    driver.Step();
    // The nearest vertex reads 2 s, the middle ones 3 s (the end), the farthest
    // 4 s, past the end: the last row, as the song's end does.
    const auto& vertices = VerticesOf(radial);
    // The lead here is 0, so it reads 2 s, three rows before the spike, whose falloff reaches only
    // one row.
    EXPECT_TRUE(VectorNear(vertices[2], rest[2]));
    for (size_t i : {0u, 1u, 3u, 4u}) EXPECT_TRUE(VectorNear(vertices[i], rest[i] + Vector3(0, 2, 0), 1e-4f)) << i;
}

TEST_F(TravellingSpike, TheFieldIsBuiltOnceAtCreationAndOtherUsersOfTheMeshStayAtRest) {
    // One mesh is shared by two filters. The deformer must write to a mesh of its own, or the
    // other object would move with it.
    auto asset = MeshOf(rest);
    platform::MeshFilter& other = scene.CreateObject("Other").AddComponent<platform::MeshFilter>(asset);
    Radial& radial = Build<Radial>(asset, stream, [](Radial& r) {
        r.SetOffset({0, 2, 0});
        r.SetPointsPerSample(8);
        r.SetSamplesPerSecond(4.0f);
    });
    EXPECT_EQ(stream->CurrentTimeStamp(), 3.0f) << "building stepped the shared stream to its end";
    const KelnoAudioValuesArray* field = radial.ValuesArray();
    // The new stream has no events, so a field rebuilt from it would leave the mesh at rest and
    // the check on vertex 2 would fail.
    radial.SetData(SongStream(eKelnoAudioDataInterpretation::SingleEvents, {}, 3.0f));
    player.SetTime(1.0f);
    driver.Step();
    EXPECT_EQ(radial.ValuesArray(), field);
    // Vertex 2 is the centre, with mapped distance 0, so its lead is 0 whatever the shift, which
    // this test leaves unset.
    EXPECT_TRUE(VectorNear(VerticesOf(radial)[2], rest[2] + Vector3(0, 2, 0))) << "the old field still drives it";
    EXPECT_EQ(other.SharedMesh()->Vertices(), rest);
}

TEST_F(RadialOffset, AMissingOrEmptyMeshIsReportedAndNothingIsDeformed) {
    // Has to start before Build, since the errors are logged while the deformer is created.
    ScopedLogCapture capture;
    Radial& bare = Build<Radial>(nullptr, nullptr);
    Radial& empty = Build<Radial>(MeshOf({}), nullptr);
    // Two frames run, yet the log holds one error per object: the report comes at creation and is
    // not repeated each frame.
    driver.Step(2);
    EXPECT_EQ(bare.ValuesArray(), nullptr);
    EXPECT_TRUE(empty.Distances().empty());
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error),
              (std::vector<std::string>{
                  "'Blob': KelnoAudio_MeshVerticesRadialOffset finds no mesh to deform; it does nothing",
                  "'Blob': KelnoAudio_MeshVerticesRadialOffset has a mesh without vertices; it does nothing"}));
}

using MeshShake = DeformerScene;
using Shake = KelnoAudio_MeshVerticesShake;

// The seed weighs x, y and z by 1021, 1033 and 1051, multiplies the whole-number sum by 1151 and
// keeps the remainder by 1,000,000, so 7,182,240 leaves 182,240. For x = 2000 the product
// 2,350,342,000 wraps to -1,944,625,296, whose remainder is -625,296. The small mixed position
// sums to 261, and 261 × 1151 = 300,411. The arithmetic must stay exact, as each vertex's offset
// depends on it.
TEST(MeshShakeSeed, ComesFromThePositionInWrappingIntegerArithmetic) {
    struct Case {
        Vector3 position;
        int seed;
    };
    const std::vector<Case> cases{
        {{1, 2, 3}, 182240},      // (1021 + 2066 + 3153) × 1151 = 7,182,240
        {{0.5f, 0, 0}, 587010},   // 510.5 cut to 510
        {{-0.9f, 0, 0}, -56618},  // -918.9 cut toward zero to -918; the remainder keeps the sign
        {{-1, 0, 0}, -175171},
        {{2000, 0, 0}, -625296},  // 2,042,000 × 1151 wraps past 2^31
        {{0.001f, -0.002f, 0.25f}, 300411},
        {{0, 0, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Shake::OffsetSeed(c.position), c.seed) << c.position.x;
}

TEST_F(MeshShake, CreationDrawsTheDirectionsThenSeedsOneOffsetPerVertex) {
    const std::vector<Vector3> rest{{1, 2, 3}, {-1, 0, 0}, {1, 2, 3}, {0.5f, 0, 0}};
    // Fixes the shared generator so that the directions drawn during creation can be drawn again
    // below.
    platform::Random::Seed(42);
    Shake& shake = Build<Shake>(MeshOf(rest), nullptr);
    // Takes the next value straight after creation, before the test seeds the generator again; the
    // last check compares it.
    const float after = platform::Random::Value();

    // Replays the draws from the same seed in the same order; a draw added before the directions,
    // or between them, would break the match.
    platform::Random::Seed(42);
    for (const Vector3& direction : shake.ShakeVectors()) {
        EXPECT_TRUE(VectorNear(direction, platform::Random::OnUnitSphere()));
        EXPECT_NEAR(glm::length(direction), 1.0f, 1e-5f);
    }
    ASSERT_EQ(shake.RandomOffsets().size(), rest.size());
    for (size_t j = 0; j < rest.size(); ++j) {
        // Each vertex's offset is the first draw after seeding from its rest position, so it
        // depends neither on the seed of 42 nor on the vertex's index.
        platform::Random::Seed(Shake::OffsetSeed(rest[j]));
        EXPECT_EQ(shake.RandomOffsets()[j], platform::Random::Range(0.0f, 1000000.0f)) << "vertex " << j;
        EXPECT_GE(shake.RandomOffsets()[j], 0.0f);
        EXPECT_LE(shake.RandomOffsets()[j], 1000000.0f);
    }
    EXPECT_EQ(shake.RandomOffsets()[0], shake.RandomOffsets()[2]) << "coincident vertices share their offset";
    EXPECT_NE(shake.RandomOffsets()[0], shake.RandomOffsets()[1]);
    // The generator is left where the last vertex's seed and draw put it.
    platform::Random::Seed(Shake::OffsetSeed(rest.back()));
    // Drawn only to move the generator on by one, as creation did for the last vertex.
    platform::Random::Range(0.0f, 1000000.0f);
    EXPECT_EQ(after, platform::Random::Value());
}

TEST_F(MeshShake, TheShakeValueIsTheMeanOfTenSineWavesAlongTheDirections) {
    Shake& shake = Build<Shake>(MeshOf({{0, 0, 0}}), nullptr);
    EXPECT_EQ(shake.GetShakeValue(0.0f), Vector3(0.0f));
    for (float t : {0.5f, 2.0f, 31.0f}) {
        Vector3 expected(0.0f);
        for (std::size_t k = 0; k < 10; ++k)
            expected += std::sin((1.0f + 0.05f * static_cast<float>(k)) * t) * shake.ShakeVectors()[k];
        EXPECT_TRUE(VectorNear(shake.GetShakeValue(t), expected / 10.0f)) << t;
    }
    // At t = π every wave but the first has moved on: the directions no longer cancel to 0.
    EXPECT_GT(glm::length(shake.GetShakeValue(3.1415927f)), 0.0f);
}

TEST_F(MeshShake, EachFrameWithAnEventMovesEveryVertexByItsShakeTimesTheFirstValue) {
    const std::vector<Vector3> rest{{1, 2, 3}, {-1, 0, 0}, {1, 2, 3}};
    // Single events: frame k reads [(k - 2) / 8, (k - 1) / 8).
    auto stream = SongStream(eKelnoAudioDataInterpretation::SingleEvents,
                             {{0.13f, 0.5f, 0}, {0.14f, 0.9f, 0}, {0.38f, 0.0f, 0}}, 1.0f);
    Shake& shake = Build<Shake>(MeshOf(rest), stream, [](Shake& s) {
        s.SetShakeSpeed(3.0f);
        s.SetMaxShakeOffset(0.2f);
    });
    driver.Step(2);  // windows [0, 0) and [0, 0.125): no event, the rest shape
    EXPECT_EQ(VerticesOf(shake), rest);

    driver.Step();  // [0.125, 0.25): 0.5 then 0.9; the first counts
    // Read after the step, as it still holds the time of the frame just run. The phase of a vertex
    // is this time times the speed of 3 plus the vertex's own offset; the result is scaled by the
    // largest offset 0.2 and the event's value 0.5.
    const float time = scene.Time().TimeSinceLoad();
    std::vector<Vector3> shaken;
    for (size_t i = 0; i < rest.size(); ++i)
        shaken.push_back(rest[i] + shake.GetShakeValue(time * 3.0f + shake.RandomOffsets()[i]) * 0.2f * 0.5f);
    for (size_t i = 0; i < rest.size(); ++i) EXPECT_TRUE(VectorNear(VerticesOf(shake)[i], shaken[i])) << i;
    EXPECT_NE(VerticesOf(shake)[0], rest[0]);
    // Vertices 0 and 2 share a rest position and hence a seed, so a mesh that repeats vertices
    // along a seam does not tear there.
    EXPECT_EQ(VerticesOf(shake)[0] - rest[0], VerticesOf(shake)[2] - rest[2]) << "coincident vertices move together";

    // A copy, because the vertices are read again after the next step and a reference would be
    // compared with itself.
    const std::vector<Vector3> written = VerticesOf(shake);
    driver.Step();  // [0.25, 0.375): no event, the mesh keeps its shape
    EXPECT_EQ(VerticesOf(shake), written);
    // The event at 0.38 s has value 0. Offsets are added to the rest positions and not to the last
    // shape, so the mesh returns exactly to rest.
    driver.Step();  // [0.375, 0.5): value 0, everything at rest
    EXPECT_EQ(VerticesOf(shake), rest);
}

TEST_F(MeshShake, AContinuousStreamMovesTheMeshEveryFrame) {
    // The value is 1 at both ends, so a change between frames can come only from the shake's own
    // time.
    auto stream = SongStream(eKelnoAudioDataInterpretation::Continuous, {{0.0f, 1.0f, 0}, {10.0f, 1.0f, 0}}, 10.0f);
    Shake& shake = Build<Shake>(MeshOf({{0, 1, 0}, {1, 0, 0}}), stream);
    // Lets the first two frames pass, which for the single events above have empty or starting
    // windows, before frames are compared.
    driver.Step(2);
    std::vector<Vector3> previous = VerticesOf(shake);
    for (int frame = 0; frame < 5; ++frame) {
        driver.Step();
        EXPECT_NE(VerticesOf(shake), previous) << "frame " << frame;
        previous = VerticesOf(shake);
    }
}

TEST_F(MeshShake, AMissingMeshOrStreamDoesNothing) {
    ScopedLogCapture capture;
    auto stream = SongStream(eKelnoAudioDataInterpretation::Continuous, {{0.0f, 1.0f, 0}, {10.0f, 1.0f, 0}}, 10.0f);
    Shake& bare = Build<Shake>(nullptr, stream);
    Shake& unbound = Build<Shake>(MeshOf({{0, 1, 0}}), nullptr);
    // An empty mesh is passed over without an error here, unlike in the radial deformer; so is a
    // missing stream.
    Shake& empty = Build<Shake>(MeshOf({}), stream);
    driver.Step(4);
    // Creation stops before any offset is drawn when there is no mesh.
    EXPECT_TRUE(bare.RandomOffsets().empty());
    EXPECT_EQ(VerticesOf(unbound), (std::vector<Vector3>{{0, 1, 0}}));
    EXPECT_TRUE(VerticesOf(empty).empty());
    EXPECT_EQ(
        capture.Sink().Texts(eLogLevel::Error),
        std::vector<std::string>{"'Blob': KelnoAudio_MeshVerticesShake finds no mesh to deform; it does nothing"});
}

}  // namespace
}  // namespace kelno
