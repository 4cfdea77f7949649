#include "platform/render/Camera.h"

#include "platform/core/SceneObject.h"
#include "platform/render/RenderWorld.h"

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
