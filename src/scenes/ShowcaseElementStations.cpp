// Gallery stations of the layout elements, the object stack and the mover.
#include "platform/render/Primitives.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseParts.h"
#include "visualizers/multipoint/MoveAndReset.h"
#include "visualizers/multipoint/ObjectsStackVisualiser.h"
#include "visualizers/multipoint/StackAdvancedVisualiser.h"
#include "visualizers/multipoint/StackSingleVisualizer.h"

namespace kelno {
using namespace platform;

namespace {

// One element of each kind of motion, side by side.
std::vector<ObjectTemplate> MotionElements() {
    // The list holds as many templates as the element station has points, four. Keep the two in
    // step, as the station's text speaks of one element for each motion.
    return {
        ShowcaseParts::ElementTemplate("Scaling", Primitives::Cube(), {1.0f, 0.55f, 0.3f, 1},
                                       [](SingleVisualizerGameObject& e) {
                                           e.SetBaseScale({0.8f, 0.8f, 0.8f});
                                           // The change comes on top of the base in proportion to
                                           // the value: at 1 the cube measures 0.8 + 1.4 = 2.2
                                           // along each side, and at 0 it is still visible at 0.8.
                                           e.SetScaleChange({1.4f, 1.4f, 1.4f});
                                       }),
        ShowcaseParts::ElementTemplate("Lifting", Primitives::Sphere(), {0.4f, 0.9f, 0.55f, 1},
                                       [](SingleVisualizerGameObject& e) {
                                           e.SetBaseScale({0.9f, 0.9f, 0.9f});
                                           e.SetPositionChange({0, 2.6f, 0});
                                       }),
        ShowcaseParts::ElementTemplate("Tilting", Primitives::Cube(), {0.45f, 0.7f, 1.0f, 1},
                                       [](SingleVisualizerGameObject& e) {
                                           e.SetBaseScale({0.3f, 1.8f, 0.3f});
                                           e.SetBasePosition({0, 0.4f, 0});
                                           // At full value the rod has turned 110 degrees about z,
                                           // which is 20 degrees past lying flat.
                                           e.SetRotationChange({0, 0, -110.0f});
                                       }),
        ShowcaseParts::ElementTemplate("Spinning", Primitives::Cube(), {1.0f, 0.45f, 0.7f, 1},
                                       [](SingleVisualizerGameObject& e) {
                                           e.SetBaseScale({1.4f, 0.25f, 1.4f});
                                           // The slab leans 20 degrees so that its turning is
                                           // easier to see.
                                           e.SetBaseRotation({20, 0, 0});
                                           e.SetRotationChange({0, 900.0f, 0});
                                           // With additive rotation the value drives a continuing
                                           // turn. As a plain angle, 900 degrees would be two full
                                           // turns and a half, so a value of 1 would look like a
                                           // pose of 180 degrees.
                                           e.SetAdditiveRotation(true);
                                       }),
    };
}

}  // namespace

// Appends the stations element, meter, tower and mover in that order. Each builder gets all it
// needs through the context and the root and captures nothing, so it can run long after this
// function has returned.
void AddElementStations(std::vector<ShowcaseStation>& stations) {
    stations.push_back({"element", "SingleVisualizerGameObject",
                        "four elements of a stack layout: their point's value scales, lifts, tilts and spins each one",
                        [](ShowcaseContext& c, SceneObject& root) {
                            SceneObject& row = c.Scene.CreateObject("Elements", &root);
                            row.GetTransform().SetLocalPosition({0, 0.6f, 0});
                            auto& v = row.AddComponent<StackAdvancedVisualiser>();
                            v.SetVisualisersPrefabs(MotionElements());
                            v.SetPointsCount(4);
                            // Steps of 3 from -4.5 put the four elements at x = -4.5, -1.5, 1.5
                            // and 4.5, centred on the station. A new count or step needs a new
                            // start.
                            v.SetBasePosition({-4.5f, 0, 0});
                            v.SetPositionChange({3.0f, 0, 0});
                            // The two multi-point stations get their data through this helper,
                            // while the tower sets its player and stream itself.
                            ShowcaseParts::ShowLiveSpectrum(v, c, 90.0f);
                        }});
    stations.push_back(
        {"meter", "StackSingleVisualizer",
         "16 elements, each a column of 12 segments coloured by a gradient; the value shows the lower part",
         [](ShowcaseContext& c, SceneObject& root) {
             auto segment = ShowcaseParts::MeshTemplate("Segment", Primitives::Cube(), Color::White());
             // The template is a recipe: each call makes a new Meter object with a stack of its
             // own under the given parent. The segment template is captured by value, so the
             // recipe does not depend on this builder's local variables.
             ObjectTemplate column("Meter", [segment](Scene& scene, SceneObject* parent) -> SceneObject& {
                 SceneObject& meter = scene.CreateObject("Meter", parent);
                 auto& stack = meter.AddComponent<StackSingleVisualizer>();
                 stack.SetObjectsPrefab({segment});
                 stack.SetObjectsCount(12);
                 stack.SetBaseScale({0.5f, 0.22f, 0.36f});
                 // The step of 0.29 exceeds the segment height of 0.22, which leaves gaps of 0.07.
                 // The twelfth segment sits 11 × 0.29 = 3.19 above the first.
                 stack.SetPositionChange({0, 0.29f, 0});
                 stack.SetColorGradient(Gradient::FromColors(
                     {{0.2f, 1.0f, 0.4f, 1}, {0.6f, 1.0f, 0.3f, 1}, {1.0f, 0.85f, 0.2f, 1}, {1.0f, 0.25f, 0.2f, 1}}));
                 return meter;
             });
             SceneObject& meters = c.Scene.CreateObject("Meters", &root);
             meters.GetTransform().SetLocalPosition({0, -0.35f, 0});
             auto& v = meters.AddComponent<StackAdvancedVisualiser>();
             // Two layouts are nested here: the outer one spreads the meters sideways, and the
             // stack inside each meter shows its segments.
             v.SetSingleVisualizerPrefab(column);
             v.SetPointsCount(16);
             v.SetBasePosition({-5.25f, 0, 0});
             // Sixteen meters at steps of 0.7 run from -5.25 to -5.25 + 15 × 0.7 = 5.25, so the
             // row is centred. The step also has to stay above the segment width of 0.5, or
             // neighbours would touch.
             v.SetPositionChange({0.7f, 0, 0});
             ShowcaseParts::ShowLiveSpectrum(v, c, 45.0f);
         }});
    stations.push_back({"tower", "ObjectsStackVisualiser",
                        "the song's energy shows the lower part of a tower of 14 rings",
                        [](ShowcaseContext& c, SceneObject& root) {
                            auto ring = Primitives::Ring(0.5f, 0.07f, 40, 12);
                            SceneObject& tower = c.Scene.CreateObject("Tower", &root);
                            tower.GetTransform().SetLocalPosition({0, -0.4f, 0.5f});
                            auto& v = tower.AddComponent<ObjectsStackVisualiser>();
                            // The three templates share one ring mesh and differ only in colour.
                            v.SetObjectsPrefab({ShowcaseParts::MeshTemplate("Ring", ring, {1.0f, 0.45f, 0.35f, 1}),
                                                ShowcaseParts::MeshTemplate("Ring", ring, {1.0f, 0.75f, 0.3f, 1}),
                                                ShowcaseParts::MeshTemplate("Ring", ring, {0.95f, 0.4f, 0.75f, 1})});
                            v.SetObjectsCount(14);
                            v.SetPositionChange({0, 0.32f, 0});
                            v.SetBaseRotation({0, 0, 4});
                            // A ring turned about its own axis looks the same, so the base tilt of
                            // 4 degrees is what makes these 25 degree steps visible.
                            v.SetRotationChange({0, 25, 0});
                            v.SetBaseScale({4.2f, 4.2f, 4.2f});
                            // Each ring is 0.22 smaller than the one below: the fourteenth has a
                            // scale of 4.2 - 13 × 0.22 = 1.34. The scale would fall below zero
                            // from the 21st ring on, which limits the count for this step.
                            v.SetScaleChange({-0.22f, -0.22f, -0.22f});
                            v.SetAudioPlayer(&c.Song);
                            v.SetDataStream(c.Level.EnergyData);
                        }});
    stations.push_back({"mover", "MoveAndReset",
                        "not audio-reactive: the road glides towards you and jumps back one post spacing every 2 s",
                        [](ShowcaseContext& c, SceneObject& root) {
                            SceneObject& road = c.Scene.CreateObject("Road", &root);
                            road.GetTransform().SetLocalPosition({0, -0.5f, 0});
                            auto cube = Primitives::Cube();
                            // Alike every 2 units, so the jump back cannot be seen.
                            for (int k = 0; k < 4; ++k) {
                                // Posts and dashes stand at z = -3, -1, 1 and 3. A dash is 1 long,
                                // so dash and gap are equal.
                                const float z = -3.0f + 2.0f * static_cast<float>(k);
                                // The centre height is half the post's height, 0.9 of 1.8, so its
                                // foot stands at the road's zero; the dashes are placed the same
                                // way.
                                ShowcaseParts::Shape(c.Scene, "Post", road, cube, {1.0f, 0.6f, 0.3f, 1},
                                                     {-3.2f, 0.9f, z}, {0.35f, 1.8f, 0.35f});
                                ShowcaseParts::Shape(c.Scene, "Post", road, cube, {0.35f, 0.8f, 1.0f, 1},
                                                     {3.2f, 0.9f, z}, {0.35f, 1.8f, 0.35f});
                                ShowcaseParts::Shape(c.Scene, "Dash", road, cube, {0.95f, 0.95f, 0.8f, 1},
                                                     {0, 0.03f, z}, {0.25f, 0.06f, 1.0f});
                            }
                            // The mover sits on the road, so posts and dashes travel together as
                            // its children.
                            auto& mover = road.AddComponent<MoveAndReset>();
                            mover.SetSpeed({0, 0, -1.0f});
                            // Speed times time must equal the spacing: 1 unit per second for 2 s
                            // gives 2 units. By then the post from z = -1 has reached -3, just
                            // where the jump puts the first post back. Changing one of the three
                            // numbers alone makes the jump visible.
                            mover.SetResetAfter(2.0f);
                        }});
}

}  // namespace kelno
