#pragma once
// The building blocks the gallery's stations share: coloured mesh objects,
// templates that layouts and stacks clone, a soft round sprite, and the
// binding of a layout to the live spectrum.
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Gradient.h"
#include "platform/math/Vector.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Sprite.h"
#include "scenes/Showcase.h"
#include "visualizers/multipoint/AdvancedVisualizerBase.h"
#include "visualizers/multipoint/SingleVisualizerGameObject.h"

#include <functional>
#include <memory>
#include <string>

namespace kelno {

class ShowcaseParts {
public:
    ShowcaseParts() = delete;

    // A mesh object under `parent` drawn in its own colour.
    static platform::SceneObject& Shape(platform::Scene& scene, const char* name, platform::SceneObject& parent,
                                        std::shared_ptr<platform::Mesh> mesh, const platform::Color& color,
                                        const platform::Vector3& position, const platform::Vector3& scale);

    // A shared material of one colour, for the objects a template clones.
    static std::shared_ptr<platform::Material> Material(const platform::Color& color);

    // A template of one mesh object with a renderer on its root (stack objects).
    static platform::ObjectTemplate MeshTemplate(std::string name, std::shared_ptr<platform::Mesh> mesh,
                                                 const platform::Color& color,
                                                 const platform::Vector3& scale = {1, 1, 1});

    // A template of a layout element: a SingleVisualizerGameObject driving a
    // "Body" child drawn with `mesh`, its renderer the one the layout tints.
    // `configure` sets what the value does to the body.
    static platform::ObjectTemplate ElementTemplate(std::string name, std::shared_ptr<platform::Mesh> mesh,
                                                    const platform::Color& color,
                                                    std::function<void(SingleVisualizerGameObject&)> configure);

    // Values from 0 (deep blue) through cyan and yellow to red, for the layouts' elements.
    static platform::Gradient SpectrumGradient();

    // A white disc fading out at its rim, 64 pixels across.
    static std::shared_ptr<const platform::Sprite> DiscSprite();

    // Binds a layout to the song and its live spectrum, with soft spikes
    // `spikeDegrees` wide that fall off in well under a second, coloured by
    // SpectrumGradient. The bands above the lowest fifth hold little of a
    // song, so only that fifth is spread over the layout's points, and the
    // values are scaled up for the elements.
    static void ShowLiveSpectrum(AdvancedVisualizerBase& layout, ShowcaseContext& context, float spikeDegrees);
};

}  // namespace kelno
