#include "platform/render/Camera.h"

#include "platform/core/Scene.h"
#include "platform/inspect/FieldList.h"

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

void Camera::DescribeFields(FieldList& fields) {
    fields.Add("m_fieldOfView", m_fieldOfView, {1.0f, 179.0f});
    fields.Add("m_background", m_background);
    fields.Add("m_near", m_near);
    fields.Add("m_far", m_far);
    fields.Add("m_main", m_main);
}

}  // namespace platform
