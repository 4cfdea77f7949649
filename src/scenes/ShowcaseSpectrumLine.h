#pragma once
// Draws what the live spectrum feed hands its readers: one point per cell of
// its stream, along the line by the cell's normalized band position and up by
// its loudness; and, on a second line, the feed's raw band magnitudes before
// the higher bands are lifted.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/render/LineRenderer.h"
#include "streams/EqualizerFeed.h"

#include <vector>

namespace kelno {

class ShowcaseSpectrumLine : public platform::Behaviour {
public:
    // The lines lie in the object's x-y plane, `size` wide and high, centred on x.
    void Configure(EqualizerFeed* feed, platform::LineRenderer* stream, platform::LineRenderer* raw,
                   const platform::Vector2& size);

protected:
    void OnFrame() override;

private:
    platform::Ref<EqualizerFeed> m_feed;
    platform::Ref<platform::LineRenderer> m_stream;
    platform::Ref<platform::LineRenderer> m_raw;
    platform::Vector2 m_size{1.0f};
    std::vector<platform::Vector3> m_points;
};

}  // namespace kelno
