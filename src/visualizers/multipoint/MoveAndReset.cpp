#include "visualizers/multipoint/MoveAndReset.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"

#include <cmath>

namespace kelno {

void MoveAndReset::OnCreate() { m_basePosition = GetTransform().LocalPosition(); }

void MoveAndReset::OnFrame() {
    m_timer += Time().DeltaTime();
    if (m_resetAfter > 0.0f) {
        // Taking off whole periods one at a time could take for ever after a
        // long frame; fmod gives the remainder in one exact step. A timer that
        // lands on a whole number of periods stays at one full period.
        if (m_timer > m_resetAfter) {
            m_timer = std::fmod(m_timer, m_resetAfter);
            if (m_timer == 0.0f) m_timer = m_resetAfter;
        }
    } else if (!m_reportedPeriod) {
        m_reportedPeriod = true;
        platform::Log::Error("'{}': MoveAndReset period {} is not above 0; it moves on without jumping back",
                             Owner().Name(), m_resetAfter);
    }
    GetTransform().SetLocalPosition(m_basePosition + m_speed * m_timer);
}

void MoveAndReset::DescribeFields(platform::FieldList& fields) {
    fields.Add("m_speed", m_speed);
    fields.Add("m_resetAfter", m_resetAfter);
}

}  // namespace kelno
