// Gallery stations of the particle components and the particle fields.
#include "platform/render/ParticleSystem.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseParts.h"
#include "visualizers/KelnoAudio_ParticleBurstVisualizer.h"
#include "visualizers/KelnoAudio_ParticleColorVisualizer.h"
#include "visualizers/KelnoAudio_ParticleEmmisionVisualizer.h"
#include "visualizers/multipoint/ParticleCircleVisualizer.h"
#include "visualizers/multipoint/ParticlePlaneVizualizer.h"
#include "visualizers/multipoint/ParticleShapeVisualizer.h"

namespace kelno {
using namespace platform;

namespace {

// A system that sprays particles outwards from a small ball.
ParticleSystem& Fountain(ShowcaseContext& c, SceneObject& root, float speed, float lifetime, float size,
                         const ParticleColorRange& colors) {
    // The emission rate is not set here: a station that wants a fixed one sets it on the returned
    // system, as particlecolor does. The component that reacts to the song goes on the system's
    // Owner(), so both share this object.
    SceneObject& object = c.Scene.CreateObject("Particles", &root);
    object.GetTransform().SetLocalPosition({0, 2.4f, 0.5f});
    auto& system = object.AddComponent<ParticleSystem>();
    // The module is held by value, and nothing hands it back to the system, so these settings
    // count only because its setters write through to the system it came from.
    ParticleMainModule main = system.Main();
    main.SetStartSpeed(speed);
    main.SetStartLifetime(lifetime);
    main.SetStartSize(size);
    main.SetStartColor(colors);
    // The cap leaves room above what the stations keep alive at a steady rate, which is rate times
    // lifetime: at most 250 * 1.5 = 375 particles for emission and 70 * 2.4 = 168 for
    // particlecolor.
    main.SetMaxParticles(1500);
    system.Emission().SetShapeRadius(0.25f);
    return system;
}

// Particles that stay where the field puts them.
ParticleSystem& FieldSystem(SceneObject& object) {
    auto& system = object.AddComponent<ParticleSystem>();
    ParticleMainModule main = system.Main();
    // An endless lifetime and no start speed go together: with a finite lifetime points would drop
    // out of the field, and with a speed they would drift off their places.
    main.SetStartLifetime(ParticleSystem::c_forever);
    main.SetStartSpeed(0.0f);
    // At a rate of zero the system adds no particles of its own between those of the field.
    system.Emission().SetRateOverTime(0.0f);
    return system;
}

// Field must have SetDepthRefreshDelay and derive from AdvancedVisualizerBase, which
// ShowLiveSpectrum takes. The particle system is added before the field, so it is already on the
// object when the field arrives. Stations set counts, spacing and sizes on the returned reference,
// after the shared binding is done.
template <class Field>
Field& AddField(ShowcaseContext& c, SceneObject& root, const char* name, const Vector3& position) {
    SceneObject& object = c.Scene.CreateObject(name, &root);
    object.GetTransform().SetLocalPosition(position);
    FieldSystem(object);
    auto& field = object.template AddComponent<Field>();
    // This is the time between two steps of the history, so the number of rings or rows decides
    // how far back a field reaches: 12 rings cover about 12 * 0.08 = 0.96 s, 16 rows about 1.28 s.
    field.SetDepthRefreshDelay(0.08f);
    ShowcaseParts::ShowLiveSpectrum(field, c, 24.0f);
    return field;
}

}  // namespace

// Appends six stations in a fixed order, three fountains and then three fields. The build
// functions capture nothing: the song, the streams and the scene come from the context passed in,
// and what they create goes under `root`.
void AddParticleStations(std::vector<ShowcaseStation>& stations) {
    stations.push_back(
        {"burst", "KelnoAudio_ParticleBurstVisualizer", "every melody note bursts 40 particles out of the centre",
         [](ShowcaseContext& c, SceneObject& root) {
             ParticleSystem& system =
                 Fountain(c, root, 2.6f, 1.0f, 0.16f,
                          {eParticleColorMode::RandomBetweenTwoColors, {1.0f, 0.5f, 0.2f, 1}, {1.0f, 0.9f, 0.4f, 1}});
             auto& v = system.Owner().AddComponent<KelnoAudio_ParticleBurstVisualizer>();
             v.SetBurstAmmount(40);
             v.SetAudioPlayer(&c.Song);
             v.SetDataStream(c.Level.MelodyData);
         }});
    stations.push_back(
        {"particlecolor", "KelnoAudio_ParticleColorVisualizer",
         "each melody note sets the two start colours new particles pick between, from two gradients",
         [](ShowcaseContext& c, SceneObject& root) {
             // The two-colour mode is what matters here, as the component supplies a start and an
             // end colour. The white pair only stands until a note replaces it.
             ParticleSystem& system =
                 Fountain(c, root, 1.3f, 2.4f, 0.18f,
                          {eParticleColorMode::RandomBetweenTwoColors, Color::White(), Color::White()});
             // A steady flow keeps the colour change visible: particles already in the air keep
             // the colours they were born with for up to 2.4 s, so old and new notes mix in the
             // spray.
             system.Emission().SetRateOverTime(70.0f);
             auto& v = system.Owner().AddComponent<KelnoAudio_ParticleColorVisualizer>();
             v.SetStartColor(
                 Gradient::FromColors({{1.0f, 0.2f, 0.3f, 1}, {1.0f, 0.8f, 0.2f, 1}, {0.2f, 0.6f, 1.0f, 1}}));
             v.SetEndColor(Gradient::FromColors({{0.5f, 0.2f, 1.0f, 1}, {0.2f, 1.0f, 0.5f, 1}, {1.0f, 0.4f, 0.9f, 1}}));
             v.SetAudioPlayer(&c.Song);
             v.SetDataStream(c.Level.MelodyData);
         }});
    stations.push_back(
        {"emission", "KelnoAudio_ParticleEmmisionVisualizer",
         "energy sets the emission rate: 0 to 250 particles a second", [](ShowcaseContext& c, SceneObject& root) {
             ParticleSystem& system =
                 Fountain(c, root, 1.9f, 1.5f, 0.13f,
                          {eParticleColorMode::RandomBetweenTwoColors, {0.3f, 0.8f, 1.0f, 1}, {0.6f, 1.0f, 0.9f, 1}});
             auto& v = system.Owner().AddComponent<KelnoAudio_ParticleEmmisionVisualizer>();
             // A minimum of zero lets the fountain dry up when the energy is at its lowest,
             // instead of leaving a trickle.
             v.SetMinEmmision(0);
             v.SetMaxEmisison(250);
             v.SetAudioPlayer(&c.Song);
             v.SetDataStream(c.Level.EnergyData);
         }});
    stations.push_back({"particlering", "ParticleCircleVisualizer",
                        "the live spectrum lifts 64 particles a ring; every 0.08 s the history moves one ring out",
                        [](ShowcaseContext& c, SceneObject& root) {
                            auto& v = AddField<ParticleCircleVisualizer>(c, root, "Rings", {0, -0.3f, 0.5f});
                            v.SetPointsCount(64);
                            v.SetRingsCount(12);
                            v.SetBaseCircleRadius(0.9f);
                            // The rings start at 0.9 and grow by 0.25, so the twelfth lies at 0.9
                            // + 11 * 0.25 = 3.65.
                            v.SetRingRadiusDiff(0.25f);
                            v.SetValueDiff({0, 1.6f, 0});
                            v.SetParticleSize(0.9f);
                            // Every ring has the same 64 particles, so the gaps widen outwards,
                            // from about 0.09 on the first ring to 0.36 on the last. Sizing by
                            // circumference keeps the outer rings from looking thin.
                            v.SetAdjustParticleSizeForCirumverrence(true);
                        }});
    stations.push_back({"particleplane", "ParticlePlaneVizualizer",
                        "the live spectrum lifts the front row of a 48 x 16 grid; the rows behind keep its history",
                        [](ShowcaseContext& c, SceneObject& root) {
                            auto& v = AddField<ParticlePlaneVizualizer>(c, root, "Grid", {0, -0.3f, 0.5f});
                            v.SetPointsCount(48);
                            v.SetDepth(16);
                            // Points step along x only and rows along z only, so all height in the
                            // grid comes from the values.
                            v.SetPointDiff({0.22f, 0, 0});
                            v.SetRowDiff({0, 0, 0.42f});
                            v.SetValueDiff({0, 2.0f, 0});
                            v.SetParticleSize(0.16f);
                        }});
    stations.push_back({"particleshape", "ParticleShapeVisualizer",
                        "hexagons of particles, each ring turned 5 degrees more; the history moves outwards",
                        [](ShowcaseContext& c, SceneObject& root) {
                            auto& v = AddField<ParticleShapeVisualizer>(c, root, "Hexagons", {0, -0.3f, 0.5f});
                            v.SetPointsPerSide(8);
                            v.SetSidesCount(6);
                            v.SetRingsCount(12);
                            v.SetBaseRingRadius(0.9f);
                            v.SetRingRadiusDiff(0.27f);
                            // A hexagon looks the same after 60 degrees. Over 12 rings the turn
                            // adds up to 11 * 5 = 55, so no ring lines up with the first and the
                            // twist stays readable.
                            v.SetRingAngleDiff(5.0f);
                            v.SetValueDiff({0, 1.6f, 0});
                            v.SetParticleSize(6.0f);
                        }});
}

}  // namespace kelno
