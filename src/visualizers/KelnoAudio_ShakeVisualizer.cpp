#include "visualizers/KelnoAudio_ShakeVisualizer.h"

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/inspect/FieldList.h"
#include "platform/math/Mathf.h"
#include "visualizers/DrivenComponent.h"

#include <cmath>
#include <limits>

namespace kelno {

void KelnoAudio_ShakeVisualizer::OnCreate() {
    for (platform::Vector3& direction : m_shakeVectors) direction = platform::Random::OnUnitSphere();
}

platform::Vector3 KelnoAudio_ShakeVisualizer::GetShakeValue(float /*t*/) const {
    const float s = Time().TimeSinceLoad();
    platform::Vector3 sum(0.0f);
    for (int i = 0; i < c_shakeVectorCount; ++i) {
        const float frequency = static_cast<float>(i) / static_cast<float>(c_shakeVectorCount) + 1.0f;
        sum += std::sin(frequency * s * m_shakeSpeed) * m_shakeVectors[static_cast<std::size_t>(i)];
    }
    return sum / static_cast<float>(c_shakeVectorCount);
}

void KelnoAudio_ShakeVisualizer::OnFrame() {
    if (!FirstEvent(NormalizedEvents())) return;
    if (!m_shaking)
        m_shakeRoutine = StartRoutine(ShakeRoutine());
    else
        m_timer = 0.0f;
}

platform::FrameRoutine KelnoAudio_ShakeVisualizer::ShakeRoutine() {
    platform::Transform& transform = GetTransform();
    m_shaking = true;
    m_shakenCameraPosition = m_cameraPosition = transform.Position();
    m_timer = 0.0f;
    while (m_timer < m_shakeDuration) {
        m_timer += Time().DeltaTime();
        const platform::Vector3 offset =
            GetShakeValue(m_timer) * m_maxShakeOffset * platform::Lerp(1.0f, 0.0f, m_timer / m_shakeDuration);
        const platform::Vector3 current = transform.Position();
        if (!(glm::length(current - m_shakenCameraPosition) < std::numeric_limits<float>::denorm_min()))
            m_cameraPosition = current;  // moved by someone else: that is the new rest position
        transform.SetPosition(m_cameraPosition + offset);
        // What the transform keeps, not what was asked for: under a parent the
        // two differ by rounding, which must not read as a move by someone else.
        m_shakenCameraPosition = transform.Position();
        co_await platform::NextFrame{};
    }
    transform.SetPosition(m_cameraPosition);
    m_shaking = false;
}

void KelnoAudio_ShakeVisualizer::OnDisable() {
    // Hiding the object stops its routines; put the object back at rest so
    // that it neither stays displaced nor counts as shaking for ever.
    if (m_shaking && !IsRunning(m_shakeRoutine)) {
        GetTransform().SetPosition(m_cameraPosition);
        m_shaking = false;
    }
}

void KelnoAudio_ShakeVisualizer::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_shakeSpeed", m_shakeSpeed);
    fields.Add("m_maxShakeOffset", m_maxShakeOffset);
    fields.Add("m_shakeDuration", m_shakeDuration);
}

}  // namespace kelno
