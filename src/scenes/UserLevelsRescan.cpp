#include "scenes/UserLevelsRescan.h"

#include "platform/core/Log.h"

namespace kelno {

void UserLevelsRescan::Configure(KelnoAudioGame& game, std::unique_ptr<UserLevelsWatch> watch) {
    m_game = &game;
    m_watch = std::move(watch);
}

int UserLevelsRescan::Rescan() {
    m_sinceLook = 0.0f;
    KelnoAudioGame* game = m_game.Get();
    if (!game || !m_watch) return 0;
    int joined = 0;
    for (const std::filesystem::path& song : m_watch->Changed()) {
        LevelSet levels = m_loader.LoadFolder(song);
        for (const std::string& error : levels.Errors) platform::Log::Error(error);
        for (auto& level : levels.Levels) {
            game->AddLevel(std::move(level));
            ++joined;
        }
    }
    return joined;
}

void UserLevelsRescan::OnEnable() { Rescan(); }

void UserLevelsRescan::OnFrame() {
    m_sinceLook += Time().UnscaledDeltaTime();
    if (m_sinceLook >= c_everySeconds) Rescan();
}

}  // namespace kelno
