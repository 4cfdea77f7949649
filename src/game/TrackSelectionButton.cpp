/*
 * Fills a list entry's labels from its level and the saved results, and passes a press on to the
 * game. Configure supplies the labels, Setup the game and the level; calling Refresh again picks
 * up results saved since, and it skips labels that are not set.
 */
#include "game/TrackSelectionButton.h"

#include "game/KelnoAudioGame.h"
#include "save/GorvaSaveData.h"

#include <fmt/format.h>

#include <cmath>

namespace kelno {

void TrackSelectionButton::Configure(const Labels& setup) {
    m_titleLabel = setup.TitleLabel;
    m_scoreLabel = setup.ScoreLabel;
    m_rankLabel = setup.RankLabel;
}

void TrackSelectionButton::Setup(KelnoAudioGame& game, std::shared_ptr<LevelScriptable> levelData) {
    m_game = &game;
    Refresh(std::move(levelData));
}

void TrackSelectionButton::Refresh(std::shared_ptr<LevelScriptable> levelData) {
    m_levelData = std::move(levelData);
    Refresh();
}

void TrackSelectionButton::Refresh() {
    if (!m_levelData) return;
    const LevelScriptable& level = *m_levelData;
    // A level without a clip shows 0s; otherwise the length is cut to whole seconds, 83.9 giving
    // 83s.
    const float length = level.AudioClip ? level.AudioClip->Length() : 0.0f;
    if (m_titleLabel)
        m_titleLabel->SetText(fmt::format("{}  |  {}s", level.TrackName, static_cast<long long>(std::floor(length))));
    if (m_scoreLabel)
        m_scoreLabel->SetText(fmt::format("BEST: {}", ZRM::GorvaSaveData::GetIntValue(HighScoreKey(level), 0)));
    if (m_rankLabel) m_rankLabel->SetText(ZRM::GorvaSaveData::GetStringValue(RankKey(level)).value_or(""));
}

void TrackSelectionButton::ButtonPressed() {
    if (m_game && m_levelData) m_game->StartNewGame(m_levelData);
}

}  // namespace kelno
