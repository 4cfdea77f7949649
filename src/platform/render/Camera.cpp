#include "platform/render/Camera.h"

#include "platform/core/Scene.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

Camera* Camera::Main(const Scene& scene) {
    Camera* fallback = nullptr;
    std::vector<SceneObject*> stack;
    for (int i = scene.RootCount() - 1; i >= 0; --i) stack.push_back(&scene.Root(i));
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        if (!object->ActiveSelf()) continue;  // hidden with everything below it
        for (Camera* camera : object->GetComponents<Camera>()) {
            if (camera->IsMain()) return camera;
            if (!fallback) fallback = camera;
        }
        for (int i = object->ChildCount() - 1; i >= 0; --i) stack.push_back(&object->Child(i));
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
