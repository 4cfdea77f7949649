/*
 * Gives layout tests something to observe: the template builds an object whose TestElement is
 * wired to a renderer, a visualizer drives that element through its overrides, and the test
 * fetches it by index to read what was recorded.
 */
#pragma once
// An element that remembers what its layout handed it, and a template that
// clones one (with a renderer, so the base's tinting can be seen too).
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "visualizers/multipoint/AdvancedVisualizerBase.h"
#include "visualizers/multipoint/SingleVisualizerBase.h"

#include <string>

namespace kelno {

class TestElement : public SingleVisualizerBase {
public:
    // Starting at -1 keeps an element that was never given a value distinct from one given 0.
    float LastValue = -1.0f;
    int ValueCalls = 0;
    platform::Color LastColor{-1, -1, -1, -1};
    int ColorCalls = 0;
    std::string Kind;  // which template made it

    // Unlike SetColor, this does not call the base, so the value is only recorded.
    void SetValue(float value) override {
        LastValue = value;
        ++ValueCalls;
    }
    void SetColor(const platform::Color& color) override {
        SingleVisualizerBase::SetColor(color);
        LastColor = color;
        ++ColorCalls;
    }
};

inline platform::ObjectTemplate TestElementTemplate(std::string kind = "cube") {
    // The lambda copies kind because it outlives this function's parameter.
    return platform::ObjectTemplate(
        kind, [kind](platform::Scene& scene, platform::SceneObject* parent) -> platform::SceneObject& {
            platform::SceneObject& root = scene.CreateObject(kind, parent);
            root.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
            auto& renderer = root.AddComponent<platform::MeshRenderer>();
            auto& element = root.AddComponent<TestElement>();
            element.SetRenderer(&renderer);
            element.Kind = kind;
            return root;
        });
}

// Returns null for an index outside the list (3 when there are three elements) or an entry that is
// not a TestElement.
inline TestElement* ElementAt(const AdvancedVisualizerBase& visualizer, int index) {
    const auto& list = visualizer.SingleVisualizers();
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return dynamic_cast<TestElement*>(list[static_cast<size_t>(index)].Get());
}

}  // namespace kelno
