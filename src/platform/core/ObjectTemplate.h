#pragma once
// A template ("prefab") is a function that builds a scene object tree under a
// parent. Cloning runs the builder inside a build scope, so the creation hooks
// of what it adds run only once every field has been set.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Scene;
class SceneObject;

class ObjectTemplate {
public:
    using Builder = std::function<SceneObject&(Scene&, SceneObject* parent)>;

    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Builder builder)
        : m_state(std::make_shared<State>(State{std::move(name), std::move(builder)})) {}

    explicit operator bool() const { return m_state && m_state->Build; }
    const std::string& Name() const {
        static const std::string none;
        return m_state ? m_state->Name : none;
    }
    SceneObject& Build(Scene& scene, SceneObject* parent) const { return m_state->Build(scene, parent); }

private:
    struct State {
        std::string Name;
        Builder Build;
    };
    std::shared_ptr<const State> m_state;
};

}  // namespace platform
