#pragma once
// Shakes its object (a camera) whenever the window holds an event: a smooth
// wobble of ten sine waves along ten random directions, fading out linearly
// over the shake duration. An event while shaking restarts the fade at full
// strength. When something else moves the object during a shake (a camera
// follower), the moved position becomes the rest position the shake centres
// on and returns to. A camera is added to the object with the component when
// it has none.
#include "platform/core/FrameRoutine.h"
#include "platform/core/RequiredComponents.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"
#include "visualizers/KelnoAudioVisualizer.h"

#include <array>

namespace kelno {

class KelnoAudio_ShakeVisualizer : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    using RequiredComponents = platform::Requires<platform::Camera>;
    static constexpr int c_shakeVectorCount = 10;

    float ShakeSpeed() const { return m_shakeSpeed; }
    void SetShakeSpeed(float speed) { m_shakeSpeed = speed; }
    float MaxShakeOffset() const { return m_maxShakeOffset; }
    void SetMaxShakeOffset(float offset) { m_maxShakeOffset = offset; }
    float ShakeDuration() const { return m_shakeDuration; }
    void SetShakeDuration(float seconds) { m_shakeDuration = seconds; }

    bool Shaking() const { return m_shaking; }
    float Timer() const { return m_timer; }
    // The rest position (world space) the object returns to.
    const platform::Vector3& CameraPosition() const { return m_cameraPosition; }
    const std::array<platform::Vector3, c_shakeVectorCount>& ShakeVectors() const { return m_shakeVectors; }

    // The wobble at the scene's scaled time since load, each component in
    // [-1, 1]; the argument plays no part.
    platform::Vector3 GetShakeValue(float t) const;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    platform::FrameRoutine ShakeRoutine();

    float m_shakeSpeed = 1.0f;
    float m_maxShakeOffset = 1.0f;
    float m_shakeDuration = 1.0f;
    platform::Vector3 m_cameraPosition{0.0f};
    platform::Vector3 m_shakenCameraPosition{0.0f};
    bool m_shaking = false;
    float m_timer = 0.0f;
    std::array<platform::Vector3, c_shakeVectorCount> m_shakeVectors{};
    platform::RoutineHandle m_shakeRoutine;
};

}  // namespace kelno
