/*
 * Drives a label's whole pose from one timer: SetPoints stores the start, the travel and the
 * camera, then OnFrame advances the timer and has ApplyPose evaluate both curves at its share of
 * the duration.
 */
#include "game/LevelPointsLabel.h"

#include "platform/core/Scene.h"
#include "platform/math/Mathf.h"

#include <string>

namespace kelno {

void LevelPointsLabel::SetColor(const platform::Color& color) {
    if (platform::WorldLabel* label = m_label.Get()) label->SetColor(color);
}

void LevelPointsLabel::SetPoints(int points, const platform::Vector3& position, platform::SceneObject* camera,
                                 const platform::Vector3& direction, float duration) {
    if (platform::WorldLabel* label = m_label.Get()) label->SetText(std::to_string(points));
    GetTransform().SetPosition(position);
    m_originalPosition = position;
    m_camera = camera;
    m_positionChange = direction;
    m_duration = duration;
    ApplyPose(platform::InverseLerp(0.0f, duration, m_timer));
}

void LevelPointsLabel::OnFrame() {
    m_timer += Time().DeltaTime();
    ApplyPose(platform::InverseLerp(0.0f, m_duration, m_timer));
    // Removal waits for the end of the frame, so the object still exists while this method
    // returns.
    if (m_timer > m_duration) GetScene().DestroyAtEndOfFrame(Owner());
}

void LevelPointsLabel::ApplyPose(float t) {
    platform::Transform& transform = GetTransform();
    // Worked out from the stored start each time, not added to the last position, so frame rate
    // causes no drift.
    transform.SetPosition(m_originalPosition + m_positionChange * m_positionChangeCurve.Evaluate(t));
    transform.SetLocalScale(m_scale * m_scaleChangeCurve.Evaluate(t));
    if (platform::SceneObject* camera = m_camera.Get()) transform.LookAt(camera->GetTransform().Position());
}

}  // namespace kelno
