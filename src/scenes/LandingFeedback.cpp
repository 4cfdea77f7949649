#include "scenes/LandingFeedback.h"

#include "game/KelnoAudioGame.h"
#include "game/SpringToy.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/DeviceFeatures.h"

#include <algorithm>

namespace kelno {

// Takes the first threshold the points reach, so thresholds must run from highest to lowest. With
// 90, 60 and 30, a score of 70 gets the second colour; 10 gets the last colour.
platform::Color LandingFeedback::ColorFor(int points) const {
    const auto& colors = m_parts.RankColors;
    if (colors.empty()) return platform::Color::White();
    const size_t count = std::min(colors.size(), m_parts.RankThresholds.size());
    for (size_t j = 0; j < count; ++j)
        if (m_parts.RankThresholds[j] <= static_cast<float>(points)) return colors[j];
    return colors.back();
}

void LandingFeedback::OnFrame() {
    KelnoAudioGame* game = m_parts.Game.Get();
    if (!game) return;
    const int platforms = game->CurrentPlatformIndex();
    // A new run starts from nothing again.
    if (platforms < m_seenPlatforms || !game->Owner().ActiveSelf()) {
        m_seenPlatforms = platforms;
        m_seenPoints = game->Points();
        return;
    }
    if (platforms == m_seenPlatforms) return;
    const int points = game->Points() - m_seenPoints;
    m_seenPlatforms = platforms;
    m_seenPoints = game->Points();

    if (platform::ParticleSystem* burst = m_parts.Burst.Get(); burst && m_withBursts) {
        if (SpringToy* spring = m_parts.Spring.Get()) burst->GetTransform().SetPosition(spring->GoToPosition());
        platform::ParticleMainModule main = burst->Main();
        main.SetStartColor({platform::eParticleColorMode::Constant, ColorFor(points), ColorFor(points)});
        burst->Emit(c_particles);
        ++m_bursts;
    }
    if (points >= c_fullPoints && m_parts.Tick) {
        m_parts.Tick->SetTime(0.0f);
        m_parts.Tick->Play();
        ++m_ticks;
    }
    platform::DeviceFeatures& device = GetScene().Service<platform::DeviceFeatures>();
    if (points > 0 && m_vibration && device.CanVibrate()) {
        device.Vibrate(c_vibrationMs);
        ++m_vibrations;
    }
}

}  // namespace kelno
