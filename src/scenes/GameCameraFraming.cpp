/*
 * Fits the camera's vertical field of view, and the objects that ride with it, to the screen's
 * aspect. Configure records the authored values, and Apply works from those on each call, so
 * running it every frame does not accumulate changes. Until a camera is configured, Apply does
 * nothing.
 */
#include "scenes/GameCameraFraming.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace kelno {
using platform::Vector3;

namespace {
// The shape the scene is authored for.
constexpr float c_authoredAspect = 16.0f / 9.0f;
constexpr float c_degrees = platform::c_rad2Deg;
}  // namespace

void GameCameraFraming::Configure(platform::Ref<platform::Camera> camera, std::vector<Rider> riders) {
    m_camera = std::move(camera);
    m_riders = std::move(riders);
    // Apply overwrites the camera's angle, so this must be read while the camera still has the
    // authored one.
    if (m_camera) m_authoredFieldOfView = m_camera->FieldOfView();
}

void GameCameraFraming::OnCreate() { ApplyFromInput(); }
void GameCameraFraming::OnEnable() { ApplyFromInput(); }
void GameCameraFraming::OnFrame() { ApplyFromInput(); }

void GameCameraFraming::ApplyFromInput() {
    const platform::Input& input = GetScene().Service<platform::Input>();
    Apply(input.ScreenWidth(), input.ScreenHeight());
}

// With an authored angle of 62 degrees the limit is 3.9 / 11.5 / tan(31°), an aspect of about
// 0.56.
float GameCameraFraming::FieldOfViewFor(float aspect) const {
    // The shape on which the authored view is just wide enough for c_halfWidth at c_distance.
    const float narrowest = c_halfWidth / c_distance / std::tan(m_authoredFieldOfView * 0.5f / c_degrees);
    return platform::FieldOfViewKeepingWidth(m_authoredFieldOfView, aspect, narrowest);
}

void GameCameraFraming::Apply(int screenWidth, int screenHeight) {
    // Also keeps a zero height out of the division, leaving the last framing in place.
    if (!m_camera || screenWidth <= 0 || screenHeight <= 0) return;
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const float fieldOfView = FieldOfViewFor(aspect);
    m_camera->SetFieldOfView(fieldOfView);

    // How much of the authored width and height is left at any depth.
    const float tanHalf = std::tan(fieldOfView * 0.5f / c_degrees);
    const float authoredTanHalf = std::tan(m_authoredFieldOfView * 0.5f / c_degrees);
    // At 4:3 with the angle unchanged this is 0.75, so a rider at x 8 moves to 6. The cap leaves
    // riders alone on wider screens.
    const float across = std::min(1.0f, (tanHalf * aspect) / (authoredTanHalf * c_authoredAspect));
    const float upright = tanHalf / authoredTanHalf;
    for (const Rider& rider : m_riders) {
        if (!rider.Object) continue;
        Vector3 position = rider.Position;
        Vector3 scale = rider.Scale;
        if (across < 1.0f) {
            position.x *= across;
            position.y *= upright;
            scale.x *= across;
            // A round thing keeps its shape and stays clear of the side.
            if (rider.Radius > 0.0f) {
                scale = rider.Scale;
                // Half the view's width at the rider's depth, less 1.2 radii. For a radius of 4.5
                // at depth 38 and an aspect of 0.56 that is about 12.9 - 5.4 = 7.5. The floor of
                // zero keeps the clamp's limits in order.
                const float room = std::max(0.0f, position.z * tanHalf * aspect - rider.Radius * 1.2f);
                position.x = std::clamp(rider.Position.x, -room, room);
                position.y = rider.Position.y * upright;
            }
        }
        // Written even when nothing was squeezed, so a window made wide again gets the authored
        // placement back.
        rider.Object->GetTransform().SetLocalPosition(position);
        rider.Object->GetTransform().SetLocalScale(scale);
    }
}

}  // namespace kelno
