// Gallery stations of the light components: a light over a set of white
// shapes, with a bulb that glows in the light's colour and strength.
#include "platform/math/Rotation.h"
#include "platform/render/Light.h"
#include "platform/render/Primitives.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseLightBulb.h"
#include "scenes/ShowcaseParts.h"
#include "visualizers/KelnoAudio_LightColor.h"
#include "visualizers/KelnoAudio_LightIntensity.h"
#include "visualizers/KelnoAudio_LightRange.h"
#include "visualizers/KelnoAudio_SpotlightAngle.h"

namespace kelno {
using namespace platform;

namespace {

// Free of any hue, so the tint seen on a prop comes from the light.
const Color c_white{0.92f, 0.92f, 0.92f, 1};

// White shapes for the light to fall on.
void Props(ShowcaseContext& c, SceneObject& root) {
    // The props are the same in all four stations, so only the light differs between them.
    auto cube = Primitives::Cube();
    ShowcaseParts::Shape(c.Scene, "Sphere", root, Primitives::Sphere(40, 20), c_white, {-2.6f, 0.4f, 0.8f},
                         {1.8f, 1.8f, 1.8f});
    // Turned by 30 degrees, the block offers the light faces at different angles.
    ShowcaseParts::Shape(c.Scene, "Block", root, cube, c_white, {2.6f, 0.3f, 0.8f}, {1.6f, 1.6f, 1.6f})
        .GetTransform()
        .SetLocalRotation(Euler(0, 30, 0));
    ShowcaseParts::Shape(c.Scene, "Ring", root, Primitives::Ring(0.5f, 0.14f, 40, 12), c_white, {0, -0.3f, -1.2f},
                         {2.0f, 2.0f, 2.0f});
    // The pillars stand furthest out, so they show whether a light reaches far.
    for (float x : {-4.8f, 4.8f})
        ShowcaseParts::Shape(c.Scene, "Pillar", root, cube, c_white, {x, 0.9f, 2.0f}, {0.5f, 2.8f, 0.5f});
}

// A light at `position` under `root`, shining at `target`, with its bulb.
Light& LightWithBulb(ShowcaseContext& c, SceneObject& root, eLightType type, const Vector3& position,
                     const Vector3& target) {
    // The light's object is a small visible sphere, whose renderer the bulb later makes glow.
    SceneObject& object = ShowcaseParts::Shape(c.Scene, "Light", root, Primitives::Sphere(16, 8), Color::White(),
                                               position, {0.3f, 0.3f, 0.3f});
    // The target is an offset from the root, added to its world position. Shape has already placed
    // the object, so the aim is taken from its final position. The direction matters for the spot
    // light only, since a point light shines all round.
    object.GetTransform().LookAt(root.GetTransform().Position() + target);
    return object.AddComponent<Light>(type);
}

// The bulb needs the light and the sphere's renderer, and both are on this object. Builders call
// this after adding the visualizer: components added later run later in the frame, so the bulb
// shows the value just set and not that of the frame before.
void Bulb(Light& light) { light.Owner().AddComponent<ShowcaseLightBulb>().SetLight(&light); }

}  // namespace

// Appends the stations lightcolor, intensity, range and spot. Their builders follow one pattern:
// props, light, the fixed properties, the visualizer that drives the remaining one, and the bulb
// at the end.
void AddLightStations(std::vector<ShowcaseStation>& stations) {
    stations.push_back({"lightcolor", "KelnoAudio_LightColor",
                        "each melody note picks the point light's colour from a gradient",
                        [](ShowcaseContext& c, SceneObject& root) {
                            Props(c, root);
                            Light& light = LightWithBulb(c, root, eLightType::Point, {0, 2.6f, 0}, {0, 0, 0});
                            light.SetRange(8.0f);
                            // Brightness stays fixed while the colour changes; the bulb glows at
                            // 2.6 / 3 of full strength, about 0.87.
                            light.SetIntensity(2.6f);
                            auto& v = light.Owner().AddComponent<KelnoAudio_LightColor>();
                            v.SetColorGradient(Gradient::FromColors({{1.0f, 0.2f, 0.2f, 1},
                                                                     {1.0f, 0.8f, 0.1f, 1},
                                                                     {0.2f, 1.0f, 0.3f, 1},
                                                                     {0.1f, 0.6f, 1.0f, 1},
                                                                     {0.8f, 0.2f, 1.0f, 1}}));
                            v.SetAudioPlayer(&c.Song);
                            // The melody stream supplies the notes that pick the colours; the
                            // other three stations read the energy stream.
                            v.SetDataStream(c.Level.MelodyData);
                            Bulb(light);
                        }});
    stations.push_back({"intensity", "KelnoAudio_LightIntensity", "energy sets the point light's intensity from 0 to 3",
                        [](ShowcaseContext& c, SceneObject& root) {
                            Props(c, root);
                            Light& light = LightWithBulb(c, root, eLightType::Point, {0, 2.6f, 0}, {0, 0, 0});
                            light.SetColor({1.0f, 0.8f, 0.55f, 1});
                            light.SetRange(8.0f);
                            auto& v = light.Owner().AddComponent<KelnoAudio_LightIntensity>();
                            v.SetMinIntensity(0.0f);
                            // The maximum equals the bulb's c_fullIntensity, so the glow uses its
                            // whole scale: an intensity of 1.5 gives half strength. With a higher
                            // maximum the bulb would stop brightening before the light does.
                            v.SetMaxIntensity(3.0f);
                            v.SetAudioPlayer(&c.Song);
                            v.SetDataStream(c.Level.EnergyData);
                            Bulb(light);
                        }});
    stations.push_back({"range", "KelnoAudio_LightRange",
                        "energy sets how far the low point light reaches: 1.5 to 7 units",
                        [](ShowcaseContext& c, SceneObject& root) {
                            Props(c, root);
                            Light& light = LightWithBulb(c, root, eLightType::Point, {0, 0.9f, 0.4f}, {0, 0, 0});
                            light.SetColor({0.4f, 0.9f, 1.0f, 1});
                            // The bulb follows colour and intensity, not range, so here it glows
                            // evenly at full strength and the change shows on the props alone.
                            light.SetIntensity(3.0f);
                            auto& v = light.Owner().AddComponent<KelnoAudio_LightRange>();
                            v.SetMinRange(1.5f);
                            // The sphere's centre is about 2.7 units from this light and the
                            // pillars' centres about 5.1, so the range from 1.5 to 7 takes in the
                            // props one after another.
                            v.SetMaxRange(7.0f);
                            v.SetAudioPlayer(&c.Song);
                            v.SetDataStream(c.Level.EnergyData);
                            Bulb(light);
                        }});
    stations.push_back({"spot", "KelnoAudio_SpotlightAngle", "energy opens the spot light's cone from 15 to 80 degrees",
                        [](ShowcaseContext& c, SceneObject& root) {
                            Props(c, root);
                            // The light aims 4.5 down and 1 back, about 12.5 degrees off vertical.
                            Light& light = LightWithBulb(c, root, eLightType::Spot, {0, 4.0f, -0.5f}, {0, -0.5f, 0.5f});
                            light.SetColor({1.0f, 0.95f, 0.8f, 1});
                            // This is above the bulb's full intensity of 3, so the glow is clamped
                            // to full strength.
                            light.SetIntensity(3.5f);
                            light.SetRange(12.0f);
                            auto& v = light.Owner().AddComponent<KelnoAudio_SpotlightAngle>();
                            v.SetMinAngle(15.0f);
                            v.SetMaxAngle(80.0f);
                            v.SetAudioPlayer(&c.Song);
                            v.SetDataStream(c.Level.EnergyData);
                            Bulb(light);
                        }});
}

}  // namespace kelno
