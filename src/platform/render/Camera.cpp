/*
 * Picks the camera a scene is seen through from the list its RenderWorld holds, names a camera's
 * settings for a FieldList, and widens the vertical field of view on narrow screens.
 */
#include "platform/render/Camera.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Mathf.h"
#include "platform/render/RenderWorld.h"
#include "platform/inspect/FieldList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

Camera* Camera::Main(Scene& scene) {
    RenderWorld& world = scene.Service<RenderWorld>();
    // The list is brought up to date before it is walked.
    world.Refresh(scene);
    Camera* fallback = nullptr;
    for (const auto& entry : world.Cameras()) {
        if (!entry.Object().ActiveInHierarchy()) continue;
        if (entry.Item->IsMain()) return entry.Item;
        if (!fallback) fallback = entry.Item;
    }
    return fallback;
}

void Camera::DescribeFields(FieldList& fields) {
    fields.Add("m_fieldOfView", m_fieldOfView, {1.0f, 179.0f});
    fields.Add("m_background", m_background);
    fields.Add("m_near", m_near);
    fields.Add("m_far", m_far);
    fields.Add("m_main", m_main);
}

}  // namespace platform

namespace platform {

float FieldOfViewKeepingWidth(float fieldOfView, float aspect, float narrowestAspect) {
    if (aspect <= 0.0f || aspect >= narrowestAspect) return fieldOfView;
    // Half the width at unit distance is held while the aspect shrinks: 60 degrees at 1.0 gives
    // 0.577, so aspect 0.5 needs 2 * atan(1.155), about 98 degrees.
    const float halfWidth = std::tan(fieldOfView * 0.5f * c_deg2Rad) * narrowestAspect;
    return std::max(fieldOfView, 2.0f * std::atan(halfWidth / aspect) * c_rad2Deg);
}

}  // namespace platform
