#include "scenes/ShowcaseLightBulb.h"

#include "platform/core/SceneObject.h"
#include "platform/math/Mathf.h"
#include "platform/render/MeshRenderer.h"

namespace kelno {
using namespace platform;

void ShowcaseLightBulb::OnFrame() {
    const platform::Light* light = m_light.Get();
    auto* renderer = Owner().GetComponent<MeshRenderer>();
    if (!light || !renderer) return;
    Material& material = renderer->GetMaterial();
    // Dark of its own, so the glow is all that shows.
    material.SetMainColor({0.08f, 0.08f, 0.08f, 1});
    Color glow = light->GetColor() * Clamp01(light->Intensity() / c_fullIntensity);
    glow.a = 1.0f;
    material.SetColor("_EmissionColor", glow);
}

}  // namespace kelno
