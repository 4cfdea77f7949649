#pragma once
// The game's short synthesized sounds: the countdown's metronome, the steady
// click the audio offset is calibrated against, and the tick of a full-points
// landing. All are the same decaying sine click.
#include "platform/audio/AudioClip.h"

#include <memory>

namespace kelno {

// Four clicks over one second (the first one higher); played at a third of its
// speed it ticks the countdown's 4, 3, 2, 1.
std::shared_ptr<platform::AudioClip> MetronomeClip();
// `count` clicks, the first at `first` seconds and then every `interval`.
std::shared_ptr<platform::AudioClip> ClickTrack(int count, float first, float interval);
// One short high tick.
std::shared_ptr<platform::AudioClip> TickClip();

}  // namespace kelno
