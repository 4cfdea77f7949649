/*
 * Bounces an object's scale by running a coroutine that adds a curve-weighted offset once per
 * frame.
 */
#include "game/ScaleBounce.h"

#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

namespace kelno {

void ScaleBounce::Bounce(const platform::Vector3& diff, float duration) {
    StartRoutine(BounceCoroutine(diff, duration));
}

platform::FrameRoutine ScaleBounce::BounceCoroutine(platform::Vector3 diff, float duration) {
    float timer = 0.0f;
    // Read once, so each frame offsets the same base instead of piling up; a duration of zero
    // skips the loop and leaves the scale alone.
    const platform::Vector3 startScale = GetTransform().LocalScale();
    while (timer < duration) {
        timer += Time().DeltaTime();
        const float progress = platform::InverseLerp(0.0f, duration, timer);
        GetTransform().SetLocalScale(startScale + diff * m_bounceCurve.Evaluate(progress));
        co_await platform::NextFrame{};
    }
    co_await platform::NextFrame{};
}

}  // namespace kelno
