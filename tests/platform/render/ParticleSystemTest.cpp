/*
 * Pins down how a particle system emits, ages, moves, limits and copies its particles, and how its
 * module handles behave. The fixture builds a fresh scene with one system for each case, so
 * settings and particles do not leak between cases. Settings go in through the handles from Main()
 * and Emission(), time through Simulate() or whole scene frames, and results are read back from
 * Particles() and ParticleCount(). The two cases that check a spread of random draws seed the
 * generator first, so a run can be repeated.
 */
#include "VectorAssert.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace platform {
namespace {

struct ParticleSystemTest : ::testing::Test {
    Scene scene;
    // Initialised from scene, so it must stay declared after it: members are built in declaration
    // order.
    ParticleSystem& system = scene.CreateObject("particles").AddComponent<ParticleSystem>();
};

TEST_F(ParticleSystemTest, EmitStopsAtTheLimitAndIgnoresCountsBelowOne) {
    system.Main().SetMaxParticles(5);
    EXPECT_EQ(system.Emit(3), 3);
    EXPECT_EQ(system.Emit(0), 0);
    EXPECT_EQ(system.Emit(-4), 0);
    // Three of the five places are taken, so a request for 10 makes 2, and the return value is the
    // number made rather than the number asked for.
    EXPECT_EQ(system.Emit(10), 2);
    EXPECT_EQ(system.ParticleCount(), 5);
    EXPECT_EQ(system.Emit(1), 0);
    system.Clear();
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_EQ(system.Emit(2), 2);
}

TEST_F(ParticleSystemTest, NewParticlesTakeTheStartSettings) {
    ParticleMainModule main = system.Main();
    main.SetStartSize(0.25f);
    main.SetStartRotation3D({10, 20, 30});
    main.SetStartLifetime(2.0f);
    // The two colours differ in red, blue and alpha, so picking the wrong one shows up. An alpha
    // of 0.5 is 127.5 in 8 bits and is expected to round up to 128.
    main.SetStartColor({eParticleColorMode::Constant, Color(1, 0, 0, 0.5f), Color(0, 0, 1, 1)});
    system.Emit(2);
    for (const Particle& particle : system.Particles()) {
        EXPECT_EQ(particle.StartSize, 0.25f);
        EXPECT_EQ(particle.Rotation3D, Vector3(10, 20, 30));
        EXPECT_EQ(particle.StartLifetime, 2.0f);
        EXPECT_EQ(particle.RemainingLifetime, 2.0f);
        EXPECT_EQ(particle.StartColor, Color32(255, 0, 0, 128)) << "constant mode takes the lower colour";
        EXPECT_EQ(particle.Position, Vector3(0.0f));
        EXPECT_EQ(particle.Velocity, Vector3(0.0f)) << "still by default";
    }
}

TEST_F(ParticleSystemTest, RandomColourModeBlendsBetweenTheTwoColoursPerParticle) {
    Random::Seed(7);
    system.Main().SetStartColor(
        {eParticleColorMode::RandomBetweenTwoColors, Color(0, 0.2f, 1, 1), Color(1, 0.2f, 0, 1)});
    system.Emit(200);
    int low = 0, high = 0;
    for (const Particle& particle : system.Particles()) {
        const Color32 c = particle.StartColor;
        // With one blend factor t, red is 255t and blue is 255(1 - t), so they add up to 255. The
        // tolerance of 1 covers rounding each channel on its own. Green is 0.2 at both ends, which
        // is 51 whatever t is.
        EXPECT_NEAR(int(c.r) + int(c.b), 255, 1) << "a blend of the two, not a mix of channels";
        EXPECT_EQ(c.g, 51);
        (c.r < 128 ? low : high)++;
    }
    // An even spread puts about 100 of the 200 on each side, so 50 leaves a wide margin. One
    // factor shared by the whole batch would put all 200 on the same side.
    EXPECT_GT(low, 50);
    EXPECT_GT(high, 50);
}

TEST_F(ParticleSystemTest, ASimulationStepAgesMovesAndRemovesTheDead) {
    std::vector<Particle> records(3);
    // Steps of 0.25 and these start values are exact in binary, so the results can be compared
    // with EXPECT_EQ. The first particle moves 2 * 0.25 = 0.5 and keeps 0.75, the second reaches
    // exactly 0, and the third has no end.
    records[0].RemainingLifetime = 1.0f;
    records[0].Velocity = {2, 0, 0};
    records[1].RemainingLifetime = 0.25f;
    records[2].RemainingLifetime = ParticleSystem::c_forever;
    records[2].Position = {0, 1, 0};
    system.SetParticles(records);

    system.Simulate(0.25f);
    ASSERT_EQ(system.ParticleCount(), 2) << "a particle whose lifetime reaches 0 dies";
    EXPECT_EQ(system.Particles()[0].Position, Vector3(0.5f, 0, 0));
    EXPECT_EQ(system.Particles()[0].RemainingLifetime, 0.75f);
    // The former third record has moved up to index 1, so an index into the particles does not
    // stay valid across a step that removes some.
    EXPECT_EQ(system.Particles()[1].Position, Vector3(0, 1, 0));

    system.Simulate(0.0f);
    system.Simulate(-1.0f);
    // NaN compares false with every number, so a guard written as "step <= 0" would let it through
    // and spoil the lifetimes.
    system.Simulate(std::nanf(""));
    EXPECT_EQ(system.Particles()[0].RemainingLifetime, 0.75f) << "no time, no change";

    for (int i = 0; i < 1000; ++i) system.Simulate(1.0f);
    ASSERT_EQ(system.ParticleCount(), 1);
    EXPECT_EQ(system.Particles()[0].Position, Vector3(0, 1, 0)) << "a still particle that lives forever stays put";
}

TEST_F(ParticleSystemTest, RateOverTimeCarriesFractionsAndDropsWhatFindsNoRoom) {
    // Nothing dies during the test, so the count shows emission alone.
    system.Main().SetStartLifetime(ParticleSystem::c_forever);
    system.Emission().SetRateOverTime(30.0f);
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        // 30 a second over 1/60 s is 0.5 a step: the running totals 0.5, 1, 1.5 and 2 give 0, 1, 1
        // and 2 whole particles.
        system.Simulate(1.0f / 60.0f);
        counts.push_back(system.ParticleCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2})) << "half a particle a frame";

    system.Clear();
    system.Main().SetMaxParticles(3);
    system.Emission().SetRateOverTime(10.0f);
    system.Simulate(1.0f);
    EXPECT_EQ(system.ParticleCount(), 3);
    system.Clear();
    // This step earns only 10 * 0.05 = 0.5 of a particle. Of the 10 due in the step before, 3
    // fitted, and any particle seen now would come from the other 7.
    system.Simulate(0.05f);
    EXPECT_EQ(system.ParticleCount(), 0) << "the seven that found no room were not saved up";
}

TEST_F(ParticleSystemTest, RatesThatAreNotUsableEmitNothingOrFillTheSystem) {
    system.Main().SetMaxParticles(4);
    for (float rate : {0.0f, -5.0f, std::nanf("")}) {
        system.Emission().SetRateOverTime(rate);
        system.Simulate(1.0f);
        EXPECT_EQ(system.ParticleCount(), 0) << rate;
    }
    system.Emission().SetRateOverTime(std::numeric_limits<float>::infinity());
    system.Simulate(1.0f);
    EXPECT_EQ(system.ParticleCount(), 4);
    system.Clear();
    // Two particles are due and four would fit. An infinite remainder carried over from the step
    // before would fill the system to 4 instead.
    system.Emission().SetRateOverTime(2.0f);
    system.Simulate(1.0f);
    EXPECT_EQ(system.ParticleCount(), 2) << "an endless rate leaves no endless debt behind";
}

TEST_F(ParticleSystemTest, BulkReadAndWriteRoundTripAndRespectTheLimit) {
    system.Main().SetMaxParticles(4);
    system.Emit(3);
    std::vector<Particle> read;
    ASSERT_EQ(system.GetParticles(read), 3);
    ASSERT_EQ(read.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Gives each record its own position, so the check after writing back also shows that the
        // order is kept.
        read[static_cast<size_t>(i)].Position = {float(i), 0, 0};
        read[static_cast<size_t>(i)].StartColor = {1, 2, 3, 4};
    }
    system.SetParticles(read);
    ASSERT_EQ(system.ParticleCount(), 3);
    EXPECT_EQ(system.Particles()[2].Position, Vector3(2, 0, 0));
    EXPECT_EQ(system.Particles()[2].StartColor, Color32(1, 2, 3, 4));

    read.resize(10);
    system.SetParticles(read);
    EXPECT_EQ(system.ParticleCount(), 4);
    // A null array counts as an empty list even with a count of 3: the four particles held before
    // are replaced by none.
    system.SetParticles(nullptr, 3);
    EXPECT_EQ(system.ParticleCount(), 0);
    system.SetParticles(read.data(), -1);
    EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, LoweringTheLimitRemovesTheNewestParticles) {
    std::vector<Particle> records(5);
    for (int i = 0; i < 5; ++i) records[static_cast<size_t>(i)].Position = {float(i), 0, 0};
    system.SetParticles(records);
    system.Main().SetMaxParticles(2);
    ASSERT_EQ(system.ParticleCount(), 2);
    EXPECT_EQ(system.Particles()[1].Position, Vector3(1, 0, 0));
    // A negative limit is stored as 0, so it reads back as 0 and empties the system.
    system.Main().SetMaxParticles(-3);
    EXPECT_EQ(system.Main().MaxParticles(), 0);
    EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ShapeAndSpeedSendParticlesOutwardsFromTheCentre) {
    Random::Seed(3);
    system.Emission().SetShapeRadius(2.0f);
    system.Main().SetStartSpeed(4.0f);
    system.Emit(50);
    for (const Particle& particle : system.Particles()) {
        EXPECT_LE(glm::length(particle.Position), 2.0f + 1e-5f);
        EXPECT_NEAR(glm::length(particle.Velocity), 4.0f, 1e-4f);
        // Velocity must not point back towards the centre. Zero is allowed, for a particle that
        // starts at the centre itself.
        EXPECT_GE(glm::dot(particle.Velocity, particle.Position), 0.0f);
    }
    system.Clear();
    // With no radius there is no offset to take a direction from. Normalising the zero offset
    // would give NaN, which the length check rejects.
    system.Emission().SetShapeRadius(0.0f);
    system.Emit(1);
    EXPECT_NEAR(glm::length(system.Particles()[0].Velocity), 4.0f, 1e-4f) << "from the centre: a random direction";
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStartAtTheObjectsWorldPosition) {
    system.GetTransform().SetPosition({1, 2, 3});
    system.Emit(1);
    EXPECT_EQ(system.Particles()[0].Position, Vector3(0.0f)) << "local space by default";
    system.Main().SetSimulationSpace(eParticleSimulationSpace::World);
    system.Emit(1);
    EXPECT_EQ(system.Particles()[1].Position, Vector3(1, 2, 3));
}

TEST_F(ParticleSystemTest, TheFrameStepRunsOnScaledTime) {
    HeadlessDriver driver(scene, 0.5f);
    system.Emission().SetRateOverTime(2.0f);
    // Two frames of 0.5 s at 2 particles a second emit one particle a frame.
    driver.Step(2);
    EXPECT_EQ(system.ParticleCount(), 2);
    EXPECT_EQ(system.Particles()[0].RemainingLifetime, 4.5f);
    scene.Time().SetTimeScale(0.0f);
    // At time scale 0 these four frames must neither age the particles nor emit the four that full
    // speed would bring.
    driver.Step(4);
    EXPECT_EQ(system.ParticleCount(), 2);
    EXPECT_EQ(system.Particles()[0].RemainingLifetime, 4.5f);
}

TEST(ParticleModules, HandlesOfARemovedSystemReadEmptyAndIgnoreWrites) {
    Scene scene;
    SceneObject& object = scene.CreateObject("particles");
    ParticleSystem& system = object.AddComponent<ParticleSystem>();
    ParticleMainModule main = system.Main();
    ParticleEmissionModule emission = system.Emission();
    main.SetMaxParticles(7);
    emission.SetRateOverTime(3.0f);
    EXPECT_TRUE(main);
    EXPECT_EQ(system.Main().MaxParticles(), 7);
    EXPECT_EQ(system.Emission().RateOverTime(), 3.0f);

    // The handles outlive the component from here on, while the plain references object and system
    // must not be used again. The frame that follows lets the removal take effect before the
    // handles are tried.
    scene.Destroy(object);
    scene.Frame(0.1f);
    EXPECT_FALSE(main);
    EXPECT_FALSE(emission);
    main.SetStartColor({eParticleColorMode::Constant, Color::Black(), Color::Black()});
    emission.SetRateOverTime(9.0f);
    // Reads fall back to zero instead of the 7 and 3 set earlier, or the 9 just written.
    EXPECT_EQ(main.MaxParticles(), 0);
    EXPECT_EQ(emission.RateOverTime(), 0.0f);
    EXPECT_EQ(ParticleMainModule().StartColor(), ParticleColorRange{});
}

}  // namespace
}  // namespace platform
