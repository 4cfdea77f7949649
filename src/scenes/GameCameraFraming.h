#pragma once
// Frames the game camera for the screen's shape. The scene is authored for a
// landscape screen; on a narrower one (a phone held upright, down to 9:21) the
// camera widens its vertical field of view until the lanes on both sides of
// the spring fit across, and the scenery that rides with the camera (the sun,
// the equalizer planes) moves in from the sides so it stays in the picture.
// Wider screens (up to 21:9) keep the authored view, which only gains width.
//
// It reads the screen size from the Input every frame and on enable, so the
// first countdown frame is framed as well as a resized window.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"

#include <vector>

namespace kelno {

class GameCameraFraming : public platform::Behaviour {
public:
    // Half the width that must fit across the view at `Distance` in front of the camera.
    static constexpr float c_halfWidth = 3.9f;
    static constexpr float c_distance = 11.5f;

    struct Rider {
        platform::Ref<platform::SceneObject> Object;
        platform::Vector3 Position{0.0f};  // as authored, in the camera's space
        platform::Vector3 Scale{1.0f};
        float Radius = 0.0f;  // kept clear of the picture's edge
    };
    void Configure(platform::Ref<platform::Camera> camera, std::vector<Rider> riders);

    // The vertical field of view (degrees) for a screen of this width / height.
    float FieldOfViewFor(float aspect) const;
    void Apply(int screenWidth, int screenHeight);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    void ApplyFromInput();

    platform::Ref<platform::Camera> m_camera;
    std::vector<Rider> m_riders;
    float m_authoredFieldOfView = 60.0f;
};

}  // namespace kelno
