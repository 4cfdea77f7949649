#pragma once
// Frames the game camera for the screen's shape. The camera keeps its place
// and its turn (the track moves it); only its vertical field of view changes.
// The scene is authored for a landscape screen; on any shape (a phone held
// upright down to 9:21, a wide screen up to 21:9) the view widens, never
// narrows below the authored one, until every kept box (the spring at the
// outermost offset the pointer reaches, its landing labels over their whole
// rise, the five lanes ahead) lies wholly in the picture. The scenery that
// rides with the camera moves in from the sides to stay in the picture (the
// sun, the equalizer planes), but a plane never comes in so far that its rows
// nearer than the kept boxes could cover them on the screen; where that would
// take it out of the picture (an upright screen) it goes down below them.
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
    struct Rider {
        platform::Ref<platform::SceneObject> Object;
        platform::Vector3 Position{0.0f};  // as authored, in the camera's space
        platform::Vector3 Scale{1.0f};
        float Radius = 0.0f;  // a round thing: kept clear of the picture's edge
        // A plane: how far it reaches along its +x, +y (its tallest) and +z
        // from its origin, before its scale; it is kept clear of the kept boxes.
        float Width = 0.0f;
        float Height = 0.0f;
        float Depth = 0.0f;
    };
    // A box that must be wholly in the picture, as offsets from the camera's
    // place along the world's axes.
    struct Kept {
        platform::Vector3 Low{0.0f};
        platform::Vector3 High{0.0f};
    };
    void Configure(platform::Ref<platform::Camera> camera, std::vector<Rider> riders, std::vector<Kept> kept);

    // The vertical field of view (degrees) for a screen of this width / height.
    float FieldOfViewFor(float aspect) const;
    void Apply(int screenWidth, int screenHeight);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    void ApplyFromInput();
    // The kept boxes' corners in the camera's space.
    std::vector<platform::Vector3> KeptCorners() const;

    platform::Ref<platform::Camera> m_camera;
    std::vector<Rider> m_riders;
    std::vector<Kept> m_kept;
    float m_authoredFieldOfView = 60.0f;
};

}  // namespace kelno
