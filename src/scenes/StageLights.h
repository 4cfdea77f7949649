#pragma once
// The lighting the game and the gallery share: a warm key light from above and
// a soft violet fill from behind, so shapes read without looking flat.
namespace platform {
class Scene;
}

namespace kelno {

void AddStageLights(platform::Scene& scene);

}  // namespace kelno
