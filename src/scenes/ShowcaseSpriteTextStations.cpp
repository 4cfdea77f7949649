// Gallery stations of the sprite colour and size components and of the text
// component.
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldLabel.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseParts.h"
#include "visualizers/KelnoAudio_ColorVisualizer.h"
#include "visualizers/KelnoAudio_SizeVisualizer.h"
#include "visualizers/KelnoAudio_TextVisualizer.h"

#include <algorithm>
#include <cmath>

namespace kelno {
using namespace platform;

namespace {

// The draw size is set on the sprite and the transform's scale is left alone, so a component can
// later change the size without touching the object's scale. Each call draws a new disc texture.
SpriteRenderer& Disc(ShowcaseContext& c, SceneObject& root, const Vector3& position, const Vector2& size) {
    SceneObject& object = c.Scene.CreateObject("Sprite", &root);
    object.GetTransform().SetLocalPosition(position);
    auto& sprite = object.AddComponent<SpriteRenderer>();
    sprite.SetSprite(ShowcaseParts::DiscSprite());
    sprite.SetDrawSize(size);
    return sprite;
}

// Twelve hues round the colour wheel, one per semitone.
std::vector<Color> PitchColors() {
    std::vector<Color> colors;
    for (int i = 0; i < 12; ++i) {
        // The wheel is measured in six sections, so each semitone moves half a section: 0 is red,
        // 2 green, 4 blue.
        const float hue = static_cast<float>(i) / 12.0f * 6.0f;
        // Each channel is the same curve, shifted by its offset: 1 while k is 4 or more, 0 from 1
        // to 3, and a slope between. For i = 1 the hue is 0.5, k is 5.5, 3.5 and 1.5, and the
        // colour comes out as (1, 0.5, 0), orange.
        auto channel = [hue](float offset) {
            // Wraps sums past the end of the wheel, such as 5.5 + 5 = 10.5, back to 4.5.
            const float k = std::fmod(hue + offset, 6.0f);
            return 1.0f - std::max(0.0f, std::min({k, 4.0f - k, 1.0f}));
        };
        colors.push_back({channel(5.0f), channel(3.0f), channel(1.0f), 1.0f});
    }
    return colors;
}

}  // namespace

void AddSpriteTextStations(std::vector<ShowcaseStation>& stations) {
    stations.push_back({"spritecolor", "KelnoAudio_ColorVisualizer",
                        "each melody note colours the sprite by its pitch: raw values step a list of 12 hues",
                        [](ShowcaseContext& c, SceneObject& root) {
                            SpriteRenderer& sprite = Disc(c, root, {0, 2.0f, 0}, {3.4f, 3.4f});
                            auto& v = sprite.Owner().AddComponent<KelnoAudio_ColorVisualizer>();
                            v.SetColors(PitchColors());
                            v.SetUseNormalizedEvents(false);
                            v.SetAudioPlayer(&c.Song);
                            v.SetDataStream(c.Level.MelodyData);
                        }});
    stations.push_back({"size", "KelnoAudio_SizeVisualizer", "energy sets the sprite's drawn size from 0.8 to 4.2",
                        [](ShowcaseContext& c, SceneObject& root) {
                            SpriteRenderer& sprite = Disc(c, root, {0, 2.0f, 0}, {1, 1});
                            sprite.SetColor({1.0f, 0.7f, 0.3f, 1});
                            auto& v = sprite.Owner().AddComponent<KelnoAudio_SizeVisualizer>();
                            v.SetMinSize({0.8f, 0.8f});
                            v.SetMaxSize({4.2f, 4.2f});
                            v.SetAudioPlayer(&c.Song);
                            v.SetDataStream(c.Level.EnergyData);
                        }});
    stations.push_back({"text", "KelnoAudio_TextVisualizer",
                        "the text shows the window's events: here the energy, normalized",
                        [](ShowcaseContext& c, SceneObject& root) {
                            SceneObject& object = c.Scene.CreateObject("Text", &root);
                            object.GetTransform().SetLocalPosition({0, 2.0f, 0});
                            // Square to the view: an upright text seen from above leans at its ends.
                            object.GetTransform().LookAt(object.GetTransform().Position() +
                                                         ShowcaseCamera::c_lookOffset - ShowcaseCamera::c_viewOffset);
                            object.AddComponent<WorldLabel>("", 1.1f).SetColor({0.5f, 1.0f, 0.8f, 1});
                            auto& v = object.AddComponent<KelnoAudio_TextVisualizer>();
                            v.SetAudioPlayer(&c.Song);
                            v.SetDataStream(c.Level.EnergyData);
                        }});
}

}  // namespace kelno
