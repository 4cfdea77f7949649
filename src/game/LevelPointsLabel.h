#pragma once
// The points that pop up over the spring after a landing: the label rises and
// changes size along its curves, keeps facing the camera, and removes its own
// object once its duration has passed. It runs on scaled time, so it freezes
// while the game is paused.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector.h"
#include "platform/render/WorldLabel.h"

namespace kelno {

class LevelPointsLabel : public platform::Behaviour {
public:
    void SetColor(const platform::Color& color);
    // Fills a fresh label and shows its first pose at once, before its first frame.
    void SetPoints(int points, const platform::Vector3& position, platform::SceneObject* camera,
                   const platform::Vector3& direction, float duration);

    // Set by the template.
    void SetLabel(platform::WorldLabel* label) { m_label = label; }
    platform::WorldLabel* Label() const { return m_label.Get(); }
    void SetPositionChangeCurve(platform::Curve curve) { m_positionChangeCurve = std::move(curve); }
    void SetScaleChangeCurve(platform::Curve curve) { m_scaleChangeCurve = std::move(curve); }
    void SetDuration(float seconds) { m_duration = seconds; }

    float Duration() const { return m_duration; }
    float Timer() const { return m_timer; }

protected:
    void OnFrame() override;

private:
    void ApplyPose(float t);

    platform::Ref<platform::WorldLabel> m_label;
    platform::Ref<platform::SceneObject> m_camera;
    platform::Vector3 m_originalPosition{0.0f};
    platform::Vector3 m_positionChange{0.0f};
    platform::Curve m_positionChangeCurve;
    platform::Curve m_scaleChangeCurve;
    float m_duration = 0.0f;
    float m_timer = 0.0f;
    // Mirrored in x: the label's forward axis points at the camera, so unmirrored text would read backwards.
    platform::Vector3 m_scale{-1.0f, 1.0f, 1.0f};
};

}  // namespace kelno
