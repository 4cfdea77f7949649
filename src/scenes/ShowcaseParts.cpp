/*
 * Builds what the stations are put together from: placed mesh objects, templates that create a
 * fresh object on each call, a disc sprite drawn in code, and the binding of a layout to the live
 * spectrum. The template makers create one material up front and capture it, so all objects of one
 * template share it, while Shape colours the material of its own new renderer. No state is kept
 * between calls.
 */
#include "scenes/ShowcaseParts.h"

#include "platform/math/Mathf.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace kelno {
using namespace platform;

SceneObject& ShowcaseParts::Shape(Scene& scene, const char* name, SceneObject& parent, std::shared_ptr<Mesh> mesh,
                                  const Color& color, const Vector3& position, const Vector3& scale) {
    SceneObject& object = scene.CreateObject(name, &parent);
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalScale(scale);
    object.AddComponent<MeshFilter>(std::move(mesh));
    object.AddComponent<MeshRenderer>().GetMaterial().SetMainColor(color);
    return object;
}

std::shared_ptr<Material> ShowcaseParts::Material(const Color& color) {
    // The type is written with its namespace because inside this class plain `Material` names this
    // function.
    auto material = std::make_shared<platform::Material>("Showcase");
    material->SetMainColor(color);
    return material;
}

ObjectTemplate ShowcaseParts::MeshTemplate(std::string name, std::shared_ptr<Mesh> mesh, const Color& color,
                                           const Vector3& scale) {
    // Made outside the lambda on purpose: inside it, each clone would get a material of its own.
    // The lambda copies all it captures, so the template can be used long after this call has
    // returned.
    auto material = Material(color);
    return ObjectTemplate(name, [name, mesh, material, scale](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& object = scene.CreateObject(name, parent);
        object.GetTransform().SetLocalScale(scale);
        object.AddComponent<MeshFilter>(mesh);
        object.AddComponent<MeshRenderer>(material);
        return object;
    });
}

ObjectTemplate ShowcaseParts::ElementTemplate(std::string name, std::shared_ptr<Mesh> mesh, const Color& color,
                                              std::function<void(SingleVisualizerGameObject&)> configure) {
    auto material = Material(color);
    return ObjectTemplate(name, [name, mesh, material, configure](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject(name, parent);
        // The body is a child so that moving or scaling it by the value leaves the root's own
        // transform, and with it the element's place, alone.
        SceneObject& body = scene.CreateObject("Body", &root);
        body.AddComponent<MeshFilter>(mesh);
        auto& renderer = body.AddComponent<MeshRenderer>(material);
        auto& element = root.AddComponent<SingleVisualizerGameObject>();
        element.SetRenderer(&renderer);
        element.SetVisualizerObject(&body);
        // Runs once per clone and last, when renderer and body are already set, so it can adjust a
        // complete element. An empty function would throw here.
        configure(element);
        return root;
    });
}

Gradient ShowcaseParts::SpectrumGradient() {
    // A song's band loudness seldom passes 0.5: the hot end comes early.
    return Gradient({{{0.15f, 0.2f, 0.75f, 1}, 0.0f},
                     {{0.2f, 0.8f, 1.0f, 1}, 0.12f},
                     {{1.0f, 0.9f, 0.3f, 1}, 0.28f},
                     {{1.0f, 0.3f, 0.25f, 1}, 0.5f}},
                    {{1.0f, 0.0f}, {1.0f, 1.0f}});
}

std::shared_ptr<const Sprite> ShowcaseParts::DiscSprite() {
    constexpr int c_size = 64;
    // Filling with 255 makes every pixel opaque white; the loop then rewrites only the fourth
    // byte, the alpha.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(c_size * c_size * 4), 255);
    for (int y = 0; y < c_size; ++y)
        for (int x = 0; x < c_size; ++x) {
            // Takes the pixel's centre into the range -1 to 1: x = 0 gives -0.984 and x = 63 gives
            // 0.984, which keeps the disc symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / c_size * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / c_size * 2.0f - 1.0f;
            // Full up to a radius of 0.875, then falling to 0 at 1, a soft rim 4 pixels wide; a
            // radius of 0.9375 gives 0.5. The clamp also holds the corners, which lie beyond 1, at
            // 0.
            const float edge = Clamp01((1.0f - std::sqrt(dx * dx + dy * dy)) * 8.0f);
            pixels[static_cast<size_t>((y * c_size + x) * 4 + 3)] = static_cast<std::uint8_t>(edge * 255.0f);
        }
    auto texture = std::make_shared<const Texture>("Disc", c_size, c_size, std::move(pixels));
    return std::make_shared<const Sprite>(texture);
}

void ShowcaseParts::ShowLiveSpectrum(AdvancedVisualizerBase& layout, ShowcaseContext& context, float spikeDegrees) {
    layout.SetColorGradient(SpectrumGradient());
    layout.SetAffectedAngleBehaviour(AffectedAngleBehaviour::HalfSineSpike);
    layout.SetAffectedAngleRange(spikeDegrees);
    layout.SetFalloffSpeed(1.5f);
    layout.SetRange({0.0f, 0.2f});
    layout.SetValueScale(2.5f);
    layout.SetAudioPlayer(&context.Song);
    layout.SetDataStream(context.LiveSpectrum);
}

}  // namespace kelno
