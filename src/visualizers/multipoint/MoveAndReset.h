#pragma once
// Endlessly scrolling scenery: moves its object at a constant speed and jumps
// back to the start every period. The position follows from the phase alone,
// so a move made from outside lasts only until the next frame.
#include "platform/core/Behaviour.h"
#include "platform/math/Vector.h"

namespace kelno {

class MoveAndReset : public platform::Behaviour {
public:
    void DescribeFields(platform::FieldList& fields) override;
    // Units per second, in the parent's space.
    const platform::Vector3& Speed() const { return m_speed; }
    void SetSpeed(const platform::Vector3& speed) { m_speed = speed; }
    // Seconds. A period of 0 or less (or not a number) has no jump back: the
    // object moves on for ever, and the first frame reports it.
    float ResetAfter() const { return m_resetAfter; }
    void SetResetAfter(float seconds) { m_resetAfter = seconds; }

    const platform::Vector3& BasePosition() const { return m_basePosition; }
    // Time into the current period, in (0, ResetAfter] once it has wrapped.
    float Timer() const { return m_timer; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    platform::Vector3 m_speed{0.0f};
    float m_resetAfter = 0.0f;
    platform::Vector3 m_basePosition{0.0f};
    float m_timer = 0.0f;
    bool m_reportedPeriod = false;
};

}  // namespace kelno
