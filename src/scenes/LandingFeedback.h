#pragma once
// What a player sees and hears of each landing, without touching the score:
// a burst of particles from the landing spot in the colour of the landing's
// points (the rank colours), a short tick when the landing scored full
// points, and, where the device can and the player wants it, a short
// vibration on every landing that scored. It watches the controller's
// platform count and points, so the play loop stays as it is.
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/ParticleSystem.h"

#include <vector>

namespace kelno {

class KelnoAudioGame;
class SpringToy;

class LandingFeedback : public platform::Behaviour {
public:
    static constexpr int c_particles = 28;
    static constexpr int c_fullPoints = 100;
    static constexpr int c_vibrationMs = 15;  // felt, but short enough not to blur the next hop

    struct Parts {
        platform::Ref<KelnoAudioGame> Game;
        platform::Ref<SpringToy> Spring;
        platform::Ref<platform::ParticleSystem> Burst;
        platform::Ref<platform::AudioPlayer> Tick;
        std::vector<float> RankThresholds;  // best first, as the controller's
        std::vector<platform::Color> RankColors;
    };
    void Configure(Parts parts) { m_parts = std::move(parts); }
    // Reduced motion leaves the bursts out; the tick stays.
    void SetBursts(bool bursts) { m_withBursts = bursts; }
    bool WithBursts() const { return m_withBursts; }
    platform::Color ColorFor(int points) const;
    int Bursts() const { return m_bursts; }
    int Ticks() const { return m_ticks; }
    void SetVibration(bool on) { m_vibration = on; }
    bool Vibration() const { return m_vibration; }
    int Vibrations() const { return m_vibrations; }

protected:
    void OnFrame() override;

private:
    Parts m_parts;
    int m_seenPlatforms = 0;
    int m_seenPoints = 0;
    int m_bursts = 0;
    int m_ticks = 0;
    bool m_withBursts = true;
    int m_vibrations = 0;
    bool m_vibration = false;
};

}  // namespace kelno
