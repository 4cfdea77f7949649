#pragma once
// A component that cannot work without other components on its object says
// so in its class:
//
//     class Zoom : public Behaviour {
//     public:
//         using RequiredComponents = platform::Requires<Camera>;
//     };
//
// SceneObject::AddComponent<Zoom>() then adds a default-constructed Camera
// first when the object has none, so the camera is there by the time Zoom's
// creation hook looks for it. Subclasses inherit the list (a subclass that
// names its own replaces it). Only AddComponent applies the rule; nothing
// checks it later.
namespace platform {

template <class... Components>
struct Requires {};

}  // namespace platform
