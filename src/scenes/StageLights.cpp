/*
 * Adds two directional lights to the given scene, a strong key and a weaker, tinted fill turned to
 * face another way.
 */
#include "scenes/StageLights.h"

#include "platform/core/Scene.h"
#include "platform/math/Rotation.h"
#include "platform/render/Light.h"

namespace kelno {
using namespace platform;

void AddStageLights(Scene& scene) {
    SceneObject& keyLight = scene.CreateObject("Key Light");
    keyLight.GetTransform().SetRotation(Euler(48, -25, 0));
    keyLight.AddComponent<Light>(eLightType::Directional).SetIntensity(0.95f);
    SceneObject& fillLight = scene.CreateObject("Fill Light");
    // The 150 lies 175 from the key's -25, so the two lights face nearly opposite ways.
    fillLight.GetTransform().SetRotation(Euler(20, 150, 0));
    Light& fill = fillLight.AddComponent<Light>(eLightType::Directional);
    fill.SetColor({0.55f, 0.5f, 1.0f, 1.0f});
    fill.SetIntensity(0.35f);
}

}  // namespace kelno
