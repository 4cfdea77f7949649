#pragma once
// Pulses its object's scale once along a curve: a landing shoves the platform
// sideways and lets it settle where the curve ends.
#include "platform/core/Behaviour.h"
#include "platform/core/FrameRoutine.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector.h"

namespace kelno {

class ScaleBounce : public platform::Behaviour {
public:
    // Starts an independent bounce; a second one while the first runs takes
    // the scale of that moment as its start.
    void Bounce(const platform::Vector3& diff, float duration);
    // The routine itself: scale = start + diff · curve(progress), on scaled time.
    platform::FrameRoutine BounceCoroutine(platform::Vector3 diff, float duration);

    // The pulse over progress 0 … 1, as a multiple of the offset.
    const platform::Curve& BounceCurve() const { return m_bounceCurve; }
    void SetBounceCurve(platform::Curve curve) { m_bounceCurve = std::move(curve); }

private:
    platform::Curve m_bounceCurve;
};

}  // namespace kelno
