// Gallery stations of the components that change a camera. Each drives a
// camera of its station's own, which the gallery looks through there.
#include "platform/math/Rotation.h"
#include "platform/render/Primitives.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseParts.h"
#include "visualizers/KelnoAudio_CameraBackColor.h"
#include "visualizers/KelnoAudio_FOVVisualizer.h"
#include "visualizers/KelnoAudio_ShakeVisualizer.h"

namespace kelno {
using namespace platform;

namespace {

// Two rows of columns running away from the camera, so a zoom or a shake reads at every depth.
void Colonnade(ShowcaseContext& c, SceneObject& root) {
    // The cube mesh is made once and handed to all ten columns, which differ only in place and
    // colour.
    auto cube = Primitives::Cube();
    const Gradient colors = ShowcaseParts::SpectrumGradient();
    for (int k = 0; k < 5; ++k) {
        // Five rows stand at z = -3.0, -1.4, 0.2, 1.8 and 3.4. The colour position is k / 4, one
        // less than the row count, so the first and last rows take the two ends of the gradient;
        // another row count needs another divisor.
        const float z = -3.0f + 1.6f * static_cast<float>(k);
        const Color color = colors.Evaluate(static_cast<float>(k) / 4.0f);
        for (float x : {-2.5f, 2.5f})
            ShowcaseParts::Shape(c.Scene, "Column", root, cube, color, {x, 1.0f, z}, {0.45f, 3.0f, 0.45f});
    }
    ShowcaseParts::Shape(c.Scene, "Ball", root, Primitives::Sphere(), {1.0f, 0.9f, 0.8f, 1}, {0, 1.0f, 1.5f},
                         {1.6f, 1.6f, 1.6f});
}

}  // namespace

// Appends three stations in the order fov, background, shake. Only the builders are stored here:
// they capture nothing, and objects, cameras and components come into being when one is called
// with a context and a root.
void AddCameraStations(std::vector<ShowcaseStation>& stations) {
    stations.push_back({"fov", "KelnoAudio_FOVVisualizer",
                        "energy zooms this station's camera: 40 to 80 degrees field of view",
                        [](ShowcaseContext& c, SceneObject& root) {
                            Colonnade(c, root);
                            Camera& camera = AddStationCamera(c, root);
                            // Lower and looking lower than the gallery's, so zooming in leaves the sign above the view.
                            Transform& view = camera.Owner().GetTransform();
                            // The position has to be set before the aim, because the direction of
                            // LookAt depends on where the camera stands.
                            view.SetLocalPosition({0, 2.4f, -10.0f});
                            // LookAt is given a point built from the root's world position, so the
                            // aim follows wherever the station is placed.
                            view.LookAt(root.GetTransform().Position() + Vector3(0, 1.0f, 0));
                            // The visualizer goes on the camera's own object, as in the two
                            // stations below.
                            auto& v = camera.Owner().AddComponent<KelnoAudio_FOVVisualizer>();
                            v.SetMinFov(40.0f);
                            v.SetMaxFov(80.0f);
                            v.SetAudioPlayer(&c.Song);
                            v.SetDataStream(c.Level.EnergyData);
                        }});
    stations.push_back(
        {"background", "KelnoAudio_CameraBackColor",
         "energy steps this station camera's background through four colours",
         [](ShowcaseContext& c, SceneObject& root) {
             auto cube = Primitives::Cube();
             // Sphere, block and ring share one near-white, so they stay neutral while the colour
             // behind them changes.
             ShowcaseParts::Shape(c.Scene, "Sphere", root, Primitives::Sphere(), {0.95f, 0.95f, 0.95f, 1},
                                  {-2.5f, 1.0f, 0.5f}, {2, 2, 2});
             SceneObject& block = ShowcaseParts::Shape(c.Scene, "Block", root, cube, {0.95f, 0.95f, 0.95f, 1},
                                                       {0, 1.2f, 1.5f}, {1.4f, 3.2f, 1.4f});
             block.GetTransform().SetLocalRotation(Euler(0, 35, 0));
             ShowcaseParts::Shape(c.Scene, "Ring", root, Primitives::Ring(0.5f, 0.12f), {0.95f, 0.95f, 0.95f, 1},
                                  {2.6f, 1.2f, 0.5f}, {2.4f, 2.4f, 2.4f})
                 .GetTransform()
                 .SetLocalRotation(Euler(-70, 0, 0));
             Camera& camera = AddStationCamera(c, root);
             auto& v = camera.Owner().AddComponent<KelnoAudio_CameraBackColor>();
             // The station's text promises four colours, so a longer or shorter list here needs a
             // new text.
             v.SetColors(
                 {{0.05f, 0.08f, 0.3f, 1}, {0.35f, 0.08f, 0.4f, 1}, {0.6f, 0.2f, 0.15f, 1}, {0.05f, 0.35f, 0.35f, 1}});
             v.SetAudioPlayer(&c.Song);
             v.SetDataStream(c.Level.EnergyData);
         }});
    stations.push_back({"shake", "KelnoAudio_ShakeVisualizer",
                        "every melody note shakes this station's camera; it fades in 0.35 s",
                        [](ShowcaseContext& c, SceneObject& root) {
                            Colonnade(c, root);
                            // This camera keeps the pose it gets from AddStationCamera; only the
                            // fov station moves its own.
                            Camera& camera = AddStationCamera(c, root);
                            auto& v = camera.Owner().AddComponent<KelnoAudio_ShakeVisualizer>();
                            v.SetShakeSpeed(30.0f);
                            v.SetMaxShakeOffset(0.3f);
                            // The 0.35 s is repeated in the station's text, so change both
                            // together.
                            v.SetShakeDuration(0.35f);
                            v.SetAudioPlayer(&c.Song);
                            // The melody stream is used instead of the energy stream because the
                            // shake answers single notes.
                            v.SetDataStream(c.Level.MelodyData);
                        }});
}

}  // namespace kelno
