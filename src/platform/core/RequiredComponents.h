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
//
// A component whose defaults do not suit the one that needs it gets them set
// by a static `PrepareRequired(Camera&)` on the requiring class, called only
// for a component added this way (one already on the object is left as it is).
namespace platform {

template <class... Components>
struct Requires {};

}  // namespace platform
