/*
 * Ties a level to the labels that show it and the game that plays it. The level is shared, but the
 * game is held as a plain pointer, so it has to outlive the entry or be replaced through SetGame.
 */
#pragma once
// One entry of the level selection list: the level's name and length, its
// saved best score and rank; pressing it starts the level.
#include "game/LevelScriptable.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiLabel.h"

#include <memory>
#include <string>

namespace kelno {

class KelnoAudioGame;

class TrackSelectionButton : public platform::Behaviour {
public:
    struct Labels {
        platform::Ref<platform::UiLabel> TitleLabel;
        platform::Ref<platform::UiLabel> ScoreLabel;
        platform::Ref<platform::UiLabel> RankLabel;
    };
    void Configure(const Labels& labels);

    void Setup(KelnoAudioGame& game, std::shared_ptr<LevelScriptable> levelData);
    void Refresh(std::shared_ptr<LevelScriptable> levelData);
    void Refresh();
    void ButtonPressed();

    void SetGame(KelnoAudioGame* game) { m_game = game; }
    const std::shared_ptr<LevelScriptable>& LevelData() const { return m_levelData; }

    // Both keys rest on the track name alone: levels with the same name share one best score and
    // rank, and a renamed track no longer finds its saved results.
    static std::string HighScoreKey(const LevelScriptable& level) { return level.TrackName + "_HIGHSCORE"; }
    static std::string RankKey(const LevelScriptable& level) { return level.TrackName + "_RANK"; }

private:
    std::shared_ptr<LevelScriptable> m_levelData;
    KelnoAudioGame* m_game = nullptr;
    platform::Ref<platform::UiLabel> m_titleLabel;
    platform::Ref<platform::UiLabel> m_scoreLabel;
    platform::Ref<platform::UiLabel> m_rankLabel;
};

}  // namespace kelno
