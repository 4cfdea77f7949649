#pragma once
// Keeps the level list in step with the player's levels folder: each time the
// list is shown (this component sits on it), and every few seconds while it
// stays shown, the songs imported or reimported since the last look (by
// `kelno import` from a terminal, or another game) are loaded and join the
// list; a reimported song's button takes its new level. A folder that cannot
// be loaded is logged and tried again once it changes.
#include "game/KelnoAudioGame.h"
#include "game/LevelLoader.h"
#include "game/UserLevelsWatch.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

#include <memory>

namespace kelno {

class UserLevelsRescan : public platform::Behaviour {
public:
    static constexpr float c_everySeconds = 2.0f;

    // `watch` has had its first look already when the list was built from the same folder.
    void Configure(KelnoAudioGame& game, std::unique_ptr<UserLevelsWatch> watch);
    // Looks now; the number of levels that joined or were replaced.
    int Rescan();

protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    platform::Ref<KelnoAudioGame> m_game;
    std::unique_ptr<UserLevelsWatch> m_watch;
    LevelLoader m_loader;
    float m_sinceLook = 0.0f;
};

}  // namespace kelno
