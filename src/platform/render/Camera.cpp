#include "platform/render/Camera.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Mathf.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

Camera* Camera::Main(Scene& scene) {
    RenderWorld& world = scene.Service<RenderWorld>();
    world.Refresh(scene);
    Camera* fallback = nullptr;
    for (const auto& entry : world.Cameras()) {
        if (!entry.Object().ActiveInHierarchy()) continue;
        if (entry.Item->IsMain()) return entry.Item;
        if (!fallback) fallback = entry.Item;
    }
    return fallback;
}

}  // namespace platform

namespace platform {

float FieldOfViewKeepingWidth(float fieldOfView, float aspect, float narrowestAspect) {
    if (aspect <= 0.0f || aspect >= narrowestAspect) return fieldOfView;
    const float halfWidth = std::tan(fieldOfView * 0.5f * c_deg2Rad) * narrowestAspect;
    return std::max(fieldOfView, 2.0f * std::atan(halfWidth / aspect) * c_rad2Deg);
}

}  // namespace platform
