#include "DropImport.h"

#include "game/LevelLoader.h"

#include <fmt/format.h>

namespace {

// On the screen the song's file name says which one; its whole path can be
// wider than a phone held upright.
std::string OnScreen(const std::filesystem::path& song, std::string error) {
    const std::string whole = song.string();
    if (!whole.empty() && error.rfind(whole, 0) == 0) error.replace(0, whole.size(), song.filename().string());
    return error;
}

}  // namespace

// Destroying a joinable std::thread would end the program, so the join is required. Songs still
// waiting are dropped.
DropImporter::~DropImporter() {
    // The song in hand is finished rather than cut off, so no temporary folder is left behind.
    if (m_job && m_job->Worker.joinable()) m_job->Worker.join();
}

void DropImporter::Configure(kelno::KelnoAudioGame& game, platform::UiLabel& label, std::filesystem::path levels,
                             ModuleOpener openModule) {
    m_game = &game;
    m_label = &label;
    m_levels = std::move(levels);
    m_openModule = std::move(openModule);
    Say("drop a song file here to play it");
}

void DropImporter::Queue(std::filesystem::path song) {
    m_pending.push_back(std::move(song));
    if (!m_job) StartNext();
}

void DropImporter::Say(std::string text) {
    if (m_label) m_label->SetText(std::move(text));
    m_said = std::chrono::steady_clock::now();
}

void DropImporter::StartNext() {
    if (m_pending.empty()) return;
    m_job = std::make_unique<Job>();
    m_job->Song = std::move(m_pending.front());
    m_pending.pop_front();
    Job* job = m_job.get();
    platform::Result<const kelno::ImportModule*> module = m_openModule();
    if (!module) {
        // Each waiting song then says the same; nothing is imported without the module.
        job->Imported = platform::Fail(job->Song.string() + ": " + module.Error());
        job->Done = true;
        return;
    }
    const std::filesystem::path levels = m_levels;
    job->Worker = std::thread([job, levels, module = *module] {
        job->Imported = module->ImportSong(job->Song, levels, [job](double f) { job->Progress = f; });
        job->Done = true;
    });
}

void DropImporter::Finish() {
    if (m_job->Worker.joinable()) m_job->Worker.join();
    const platform::Result<kelno::ImportedSong>& imported = m_job->Imported;
    if (!imported.Ok()) {
        Say("cannot import: " + OnScreen(m_job->Song, imported.Error()));
    } else if (kelno::LevelLoadResult level = kelno::LevelLoader().Load(imported->LevelFile); !level.Ok()) {
        Say("cannot import: " + OnScreen(m_job->Song, level.Error()));
    } else {
        if (m_game) m_game->AddLevel(*level);
        Say(fmt::format("{} \"{}\": {}, {} platforms", imported->Replaced ? "updated" : "added",
                        imported->TrackName, imported->Tempo, imported->Platforms));
    }
    m_job.reset();
    StartNext();
}

void DropImporter::OnFrame() {
    // Finish may start the next song, so m_job is tested afresh below.
    if (m_job && m_job->Done) Finish();
    if (m_job) {
        const std::string waiting = m_pending.empty() ? "" : fmt::format(" ({} more waiting)", m_pending.size());
        if (m_label)
            m_label->SetText(fmt::format("importing {} ... {:.0f} %{}", m_job->Song.filename().string(),
                                         100.0 * m_job->Progress, waiting));
        m_said = std::chrono::steady_clock::now();
    } else if (m_label &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - m_said).count() > c_messageSeconds) {
        m_label->SetText("");
    }
}
