// A minimal game loop on the SDL backend: a scene with a camera, a light and
// a cube; one behaviour steers the cube with the pointer (mouse, finger or
// arrow keys) and spins it. SdlApp runs the loop: events, frame, drawing.
// F1 opens the inspector.
//
//   game_loop [--frames N]
#include "inspector/Inspector.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/math/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace platform;

class Steered : public Behaviour {
protected:
    void OnFrame() override {
        const Input& input = GetScene().Service<Input>();
        if (input.PointerHeld() && input.ScreenWidth() > 0) {
            const float x = input.PointerX() / static_cast<float>(input.ScreenWidth()) * 2.0f - 1.0f;
            GetTransform().SetLocalPosition({x * 4.0f, 0.0f, 0.0f});
        }
        m_angle += 90.0f * Time().DeltaTime();
        GetTransform().SetLocalRotation(Euler(20.0f, m_angle, 0.0f));
    }

private:
    float m_angle = 0.0f;
};

int main(int argc, char** argv) {
    const int frames = argc > 2 && std::string(argv[1]) == "--frames" ? std::atoi(argv[2]) : 0;
    SdlAppSettings settings;
    settings.Title = "kelno: a minimal game loop";
    auto created = SdlApp::Create(settings);
    if (!created) {
        std::fprintf(stderr, "game_loop: %s\n", created.Error().c_str());
        return 1;
    }
    auto app = std::move(*created);
    Scene scene;
    SceneObject& view = scene.CreateObject("Camera");
    view.AddComponent<Camera>().SetMain(true);
    view.GetTransform().SetPosition({0, 2, -8});
    view.GetTransform().LookAt({0, 0, 0});
    scene.CreateObject("Sun").AddComponent<Light>(eLightType::Directional);
    SceneObject& cube = scene.CreateObject("Cube");
    cube.AddComponent<MeshFilter>(Primitives::Cube());
    cube.AddComponent<MeshRenderer>().GetMaterial().SetMainColor({1.0f, 0.5f, 0.2f, 1.0f});
    cube.AddComponent<Steered>();

    kelno::Inspector inspector(*app);
    app->Run(scene, frames);
    std::printf("%ld frames, the cube turned to %.0f degrees\n", scene.Time().FrameCount(),
                EulerAngles(cube.GetTransform().LocalRotation()).y);
    return frames <= 0 || scene.Time().FrameCount() == frames ? 0 : 1;
}
