// Gallery stations of the single-value components that move, turn, scale or
// colour their own object.
#include "platform/math/Rotation.h"
#include "platform/render/Primitives.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseParts.h"
#include "visualizers/KelnoAudio_LookAtRotationVisualizer.h"
#include "visualizers/KelnoAudio_MoveVisualizer.h"
#include "visualizers/KelnoAudio_PositionVisualizer.h"
#include "visualizers/KelnoAudio_RotationVisualizer.h"
#include "visualizers/KelnoAudio_ScaleSingleEventsVisualization.h"
#include "visualizers/KelnoAudio_ScaleVisualizer.h"
#include "visualizers/KelnoAudio_ShaderVisualizer.h"

namespace kelno {
using namespace platform;

namespace {

// This group's shapes stand at (0, 1, 0) and are 1.5 across unless told otherwise.
SceneObject& Shape(Scene& scene, const char* name, SceneObject& parent, std::shared_ptr<Mesh> mesh, const Color& color,
                   const Vector3& position = {0, 1, 0}, const Vector3& scale = {1.5f, 1.5f, 1.5f}) {
    // Forwards to the shared builder and adds only the defaults, so a station names a position or
    // scale just where it differs.
    return ShowcaseParts::Shape(scene, name, parent, std::move(mesh), color, position, scale);
}

}  // namespace

// Appends seven stations. Each one creates its shapes under `root`, adds the component to the
// shape it drives, sets the limits and binds the song and a stream last. Energy drives the steady
// changes of position, speed, turn and size, while the melody drives the target, the pulse and the
// colour.
void AddTransformStations(std::vector<ShowcaseStation>& stations) {
    stations.push_back(
        {"position", "KelnoAudio_PositionVisualizer", "the song's energy lifts the sphere",
         [](ShowcaseContext& c, SceneObject& root) {
             SceneObject& ball = Shape(c.Scene, "Ball", root, Primitives::Sphere(), {1.0f, 0.55f, 0.3f, 1});
             auto& v = ball.AddComponent<KelnoAudio_PositionVisualizer>();
             // Only y differs between the two limits, so the sphere moves straight up and down
             // over a span of 3.
             v.SetMinPosition({0, 0.5f, 0});
             v.SetMaxPosition({0, 3.5f, 0});
             v.SetAudioPlayer(&c.Song);
             v.SetDataStream(c.Level.EnergyData);
         }});
    stations.push_back({"move", "KelnoAudio_MoveVisualizer",
                        "energy sets the speed; a steady turn bends the path into loops",
                        [](ShowcaseContext& c, SceneObject& root) {
                            SceneObject& cube = Shape(c.Scene, "Runner", root, Primitives::Cube(),
                                                      {0.4f, 0.9f, 0.6f, 1}, {-2, 0.5f, 0}, {0.8f, 0.8f, 0.8f});
                            auto& move = cube.AddComponent<KelnoAudio_MoveVisualizer>();
                            // The speed is along the cube's own z axis, so it follows wherever the
                            // second component has turned the cube. The minimum above zero keeps
                            // it moving in quiet passages.
                            move.SetMinLocalSpeed({0, 0, 1.0f});
                            move.SetMaxLocalSpeed({0, 0, 5.0f});
                            move.SetAudioPlayer(&c.Song);
                            move.SetDataStream(c.Level.EnergyData);
                            // Works on the same object and the same stream as the move, so speed
                            // and turn rise together. The path's radius is speed divided by turn
                            // rate: 1 / 1.57 = 0.64 at the low limits and 5 / 2.62 = 1.9 at the
                            // high ones, so louder passages draw wider loops.
                            auto& turn = cube.AddComponent<KelnoAudio_RotationVisualizer>();
                            turn.SetMinRotation({0, 90, 0});
                            turn.SetMaxRotation({0, 150, 0});
                            // Makes the limits degrees per second that add up. Without it they
                            // would be read as angles to take, and the path would not close into
                            // loops.
                            turn.SetAdditiveRotationPerSecond(true);
                            turn.SetAudioPlayer(&c.Song);
                            turn.SetDataStream(c.Level.EnergyData);
                        }});
    stations.push_back(
        {"rotation", "KelnoAudio_RotationVisualizer", "energy turns the cube faster",
         [](ShowcaseContext& c, SceneObject& root) {
             SceneObject& cube = Shape(c.Scene, "Cube", root, Primitives::Cube(), {0.45f, 0.7f, 1.0f, 1});
             auto& v = cube.AddComponent<KelnoAudio_RotationVisualizer>();
             // As rates about y these mean one turn in 18 s at the low limit and in 1.5 s at the
             // high one. The different x and z parts make the cube tumble rather than spin about
             // one fixed axis.
             v.SetMinRotation({10, 20, 0});
             v.SetMaxRotation({60, 240, 30});
             v.SetAdditiveRotationPerSecond(true);
             v.SetAudioPlayer(&c.Song);
             v.SetDataStream(c.Level.EnergyData);
         }});
    stations.push_back({"lookat", "KelnoAudio_LookAtRotationVisualizer", "the melody swings the pointer's target",
                        [](ShowcaseContext& c, SceneObject& root) {
                            // Created before the pointer because the component is given its
                            // address.
                            SceneObject& target = Shape(c.Scene, "Target", root, Primitives::Sphere(),
                                                        {1.0f, 0.85f, 0.3f, 1}, {0, 3, 3}, {0.5f, 0.5f, 0.5f});
                            // Stretched to 2 along z and kept at 0.4 across, so the direction it
                            // faces can be seen.
                            SceneObject& pointer = Shape(c.Scene, "Pointer", root, Primitives::Cube(),
                                                         {0.8f, 0.5f, 1.0f, 1}, {0, 1, 0}, {0.4f, 0.4f, 2.0f});
                            auto& v = pointer.AddComponent<KelnoAudio_LookAtRotationVisualizer>();
                            v.SetLookAt(&target);
                            v.SetMinPosition({-4, -2, 0});
                            v.SetMaxPosition({4, 2, 0});
                            v.SetAudioPlayer(&c.Song);
                            v.SetDataStream(c.Level.MelodyData);
                        }});
    stations.push_back(
        {"scale", "KelnoAudio_ScaleVisualizer", "energy sizes the cube", [](ShowcaseContext& c, SceneObject& root) {
             SceneObject& cube = Shape(c.Scene, "Cube", root, Primitives::Cube(), {1.0f, 0.45f, 0.6f, 1});
             auto& v = cube.AddComponent<KelnoAudio_ScaleVisualizer>();
             // Equal parts in both limits keep the cube's proportions at every energy.
             v.SetMinScale({0.6f, 0.6f, 0.6f});
             v.SetMaxScale({2.6f, 2.6f, 2.6f});
             v.SetAudioPlayer(&c.Song);
             v.SetDataStream(c.Level.EnergyData);
         }});
    stations.push_back(
        {"pulse", "KelnoAudio_ScaleSingleEventsVisualization", "every melody note pulses the sphere",
         [](ShowcaseContext& c, SceneObject& root) {
             SceneObject& ball = Shape(c.Scene, "Ball", root, Primitives::Sphere(), {0.35f, 0.9f, 0.85f, 1});
             auto& v = ball.AddComponent<KelnoAudio_ScaleSingleEventsVisualization>();
             v.SetMinScale({1.0f, 1.0f, 1.0f});
             v.SetMaxScale({2.4f, 2.4f, 2.4f});
             // Each note's pulse takes 0.3 s to shrink back, so notes that follow faster than that
             // run into one another.
             v.SetScaleDownDuration(0.3f);
             v.SetAudioPlayer(&c.Song);
             v.SetDataStream(c.Level.MelodyData);
         }});
    stations.push_back(
        {"shader", "KelnoAudio_ShaderVisualizer", "the melody picks the colour from a gradient",
         [](ShowcaseContext& c, SceneObject& root) {
             // White is only the starting colour, since the component writes the material's main
             // colour.
             SceneObject& ball = Shape(c.Scene, "Ball", root, Primitives::Sphere(40, 20), Color::White(), {0, 1.5f, 0},
                                       {2.5f, 2.5f, 2.5f});
             auto& v = ball.AddComponent<KelnoAudio_ShaderVisualizer>();
             // The parameter is found by name, so the name comes from the material's own constant
             // and not from a literal that could drift from it.
             v.SetParameterName(std::string(Material::c_mainColorName));
             // The type has to agree with the parameter named above and with the kind of value
             // supplied: a colour here, so a colour gradient is given.
             v.SetParameterType(eShaderParameterType::Color);
             v.SetColorGradient(Gradient::FromColors(
                 {{0.2f, 0.4f, 1.0f, 1}, {0.3f, 1.0f, 0.6f, 1}, {1.0f, 0.9f, 0.2f, 1}, {1.0f, 0.3f, 0.4f, 1}}));
             v.SetAudioPlayer(&c.Song);
             v.SetDataStream(c.Level.MelodyData);
         }});
}

}  // namespace kelno
