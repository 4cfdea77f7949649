#include "tools/IconPreview.h"

#include "platform/core/Scene.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

#include <string>

namespace kelno {

void IconPreview::OnCreate() {
    for (std::size_t i = 0; i < icons.size(); ++i) {
        platform::SceneObject& child = GetScene().CreateObject("icon" + std::to_string(i));
        icon = child;
        // Created at the root, then moved under us keeping its world placement.
        child.SetParent(&Owner());
        child.AddComponent<platform::UiRect>();
        child.AddComponent<platform::UiImage>().SetSprite(icons[i]);
    }
}

}  // namespace kelno
