#pragma once
// Imports the songs dropped onto the game's window, one at a time, on a
// worker thread so the game keeps running while a song is analysed; a label
// on the screen shows the progress, then the result. A finished level joins
// the game's level list at once. The importer module (ImportModule.h) is
// opened with the first song, so a game nobody drops a song on never loads it.
#include "ImportModule.h"

#include "game/KelnoAudioGame.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiLabel.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

class DropImporter : public platform::Behaviour {
public:
    // How long the last result stays on the screen.
    static constexpr double c_messageSeconds = 6.0;

    using ModuleOpener = std::function<platform::Result<const kelno::ImportModule*>()>;

    ~DropImporter() override;
    // openModule: how the importer module is found, by default where the program's is.
    void Configure(kelno::KelnoAudioGame& game, platform::UiLabel& label, std::filesystem::path levels,
                   ModuleOpener openModule = [] { return kelno::OpenImportModule(); });
    void Queue(std::filesystem::path song);
    bool Busy() const { return m_job != nullptr || !m_pending.empty(); }

protected:
    void OnFrame() override;

private:
    // What the worker shares with the frame: progress while it runs, the result once done.
    struct Job {
        std::filesystem::path Song;
        std::atomic<double> Progress{0.0};
        std::atomic<bool> Done{false};
        platform::Result<kelno::ImportedSong> Imported = platform::Fail("the import has not run");
        std::thread Worker;
    };
    void StartNext();
    void Finish();
    void Say(std::string text);

    platform::Ref<kelno::KelnoAudioGame> m_game;
    platform::Ref<platform::UiLabel> m_label;
    std::filesystem::path m_levels;
    ModuleOpener m_openModule;
    std::deque<std::filesystem::path> m_pending;
    std::unique_ptr<Job> m_job;
    std::chrono::steady_clock::time_point m_said;
};
