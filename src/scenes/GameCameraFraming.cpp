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
// Room left around the kept boxes, as a share of the view.
constexpr float c_margin = 1.04f;
// Nearer than this a corner is too close to frame (the camera is never there).
constexpr float c_nearest = 0.5f;
}  // namespace

void GameCameraFraming::Configure(platform::Ref<platform::Camera> camera, std::vector<Rider> riders,
                                  std::vector<Kept> kept) {
    m_camera = std::move(camera);
    m_riders = std::move(riders);
    m_kept = std::move(kept);
    if (m_camera) m_authoredFieldOfView = m_camera->FieldOfView();
}

void GameCameraFraming::OnCreate() { ApplyFromInput(); }
void GameCameraFraming::OnEnable() { ApplyFromInput(); }
void GameCameraFraming::OnFrame() { ApplyFromInput(); }

void GameCameraFraming::ApplyFromInput() {
    const platform::Input& input = GetScene().Service<platform::Input>();
    Apply(input.ScreenWidth(), input.ScreenHeight());
}

std::vector<Vector3> GameCameraFraming::KeptCorners() const {
    std::vector<Vector3> corners;
    if (!m_camera) return corners;
    const platform::Quaternion toCamera = glm::inverse(m_camera->GetTransform().Rotation());
    for (const Kept& box : m_kept)
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 offset((corner & 1) ? box.High.x : box.Low.x, (corner & 2) ? box.High.y : box.Low.y,
                                 (corner & 4) ? box.High.z : box.Low.z);
            corners.push_back(toCamera * offset);
        }
    return corners;
}

float GameCameraFraming::FieldOfViewFor(float aspect) const {
    float tanHalf = std::tan(m_authoredFieldOfView * 0.5f / c_degrees);
    if (!(aspect > 0.0f)) return m_authoredFieldOfView;
    for (const Vector3& corner : KeptCorners()) {
        if (corner.z < c_nearest) continue;
        tanHalf = std::max(tanHalf, c_margin * std::fabs(corner.y) / corner.z);
        tanHalf = std::max(tanHalf, c_margin * std::fabs(corner.x) / corner.z / aspect);
    }
    return 2.0f * std::atan(tanHalf) * c_degrees;
}

void GameCameraFraming::Apply(int screenWidth, int screenHeight) {
    if (!m_camera || screenWidth <= 0 || screenHeight <= 0) return;
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const float fieldOfView = FieldOfViewFor(aspect);
    m_camera->SetFieldOfView(fieldOfView);

    // How much of the authored width and height is left at any depth.
    const float tanHalf = std::tan(fieldOfView * 0.5f / c_degrees);
    const float authoredTanHalf = std::tan(m_authoredFieldOfView * 0.5f / c_degrees);
    const float across = std::min(1.0f, (tanHalf * aspect) / (authoredTanHalf * c_authoredAspect));
    const float upright = tanHalf / authoredTanHalf;

    // Each kept box's widest reach sideways and its lowest (as x and y over
    // depth), and how deep it goes: a plane's rows in front of a box must stay
    // outside the one, or below the other.
    struct Reach {
        float Slope = 0.0f, Lowest = 0.0f, Farthest = 0.0f;
    };
    std::vector<Reach> reaches;
    const std::vector<Vector3> corners = KeptCorners();
    for (size_t box = 0; box + 8 <= corners.size(); box += 8) {
        Reach reach;
        for (size_t c = box; c < box + 8; ++c) {
            if (corners[c].z < c_nearest) continue;
            reach.Slope = std::max(reach.Slope, std::fabs(corners[c].x) / corners[c].z);
            reach.Lowest = std::min(reach.Lowest, corners[c].y / corners[c].z);
            reach.Farthest = std::max(reach.Farthest, corners[c].z);
        }
        reaches.push_back(reach);
    }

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
                const float room = std::max(0.0f, position.z * tanHalf * aspect - rider.Radius * 1.2f);
                position.x = std::clamp(rider.Position.x, -room, room);
                position.y = rider.Position.y * upright;
            }
        }
        if (rider.Width > 0.0f) {
            // Its edge towards the middle must be outside the reach of every box
            // its rows lie in front of, or a tall cell would stand over it.
            const float width = rider.Width * scale.x;
            const bool left = position.x + 0.5f * width < 0.0f;
            const float inner = left ? position.x + width : position.x;
            const float farRow = position.z + rider.Depth * scale.z;
            float least = 0.0f, top = position.y + rider.Height * scale.y;
            for (const Reach& reach : reaches) {
                if (position.z >= reach.Farthest) continue;  // all of it behind the box
                const float nearer = std::min(farRow, reach.Farthest);
                least = std::max(least, reach.Slope * c_margin * nearer);
                top = std::min(top, reach.Lowest * c_margin * nearer);
            }
            const float outward = left ? std::max(0.0f, inner + least) : std::max(0.0f, least - inner);
            // Moved out that far its edge would leave the picture (an upright
            // screen): it stays where it is across and goes down instead,
            // until its tallest cells there stay below the kept boxes.
            if (outward > 0.0f && least > position.z * tanHalf * aspect) {
                position.y = std::min(position.y, top - rider.Height * scale.y);
            } else {
                position.x += left ? -outward : outward;
            }
        }
        rider.Object->GetTransform().SetLocalPosition(position);
        rider.Object->GetTransform().SetLocalScale(scale);
    }
}

}  // namespace kelno
