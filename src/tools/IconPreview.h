#pragma once
// Shows a list of sprites as UI images: at creation it adds one child image
// per sprite under its own object, which is expected to sit inside a UI
// rectangle. Where the images appear is the parent's layout's business.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <vector>

namespace kelno {

class IconPreview : public platform::Behaviour {
public:
    IconPreview() = default;
    explicit IconPreview(std::vector<std::shared_ptr<const platform::Sprite>> sprites) : icons(std::move(sprites)) {}

    // The sprites to show, in order; read once, at creation.
    std::vector<std::shared_ptr<const platform::Sprite>> icons;

    // The child created last; empty when there were no sprites.
    const platform::Ref<platform::SceneObject>& Icon() const { return icon; }

protected:
    void OnCreate() override;

private:
    platform::Ref<platform::SceneObject> icon;
};

}  // namespace kelno
