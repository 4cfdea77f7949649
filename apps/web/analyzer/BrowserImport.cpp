// The analyzer of `kelno import` for the page's import worker. The worker
// sets Module.kelnoSong to the decoded song's channels and calls
//
//   kelno_import_song(rate, channels, frames, file, title, keepsOgg)
//
// which analyses the song through once, a block at a time, and writes its
// level into /import/NAME/ of the worker's in-memory file system:
// NAME.level.json, its four streams, and NAME.wav (the mono mix) unless the
// song is Ogg Vorbis already (keepsOgg), which the worker then stores as
// NAME.ogg itself. It answers with JSON: {"name", "title", "folder", "files",
// "seconds", "platforms", "heapBytes"}, or {"error": "FILE: problem"} with the
// desktop's words. Module.onProgress(fraction) hears the progress.
#include "PageSongDecoder.h"
#include "WavFileWriter.h"

#include "analysis/LevelImporter.h"
#include "analysis/SongAnalyzer.h"
#include "analysis/SongReader.h"
#include "formats/LevelWriter.h"
#include "formats/WholeFile.h"
#include "platform/core/JsonText.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

EM_JS(void, kelno_import_progress, (double fraction), {
    if (Module["onProgress"]) Module["onProgress"](fraction);
});

EM_JS(int, kelno_heap_bytes, (), { return HEAP8.length; });

std::string Refuse(const std::string& problem) { return nlohmann::json{{"error", problem}}.dump(); }

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Import(int rate, int channels, std::size_t frames, const std::string& file, const std::string& title,
                   bool keepsOgg) {
    using namespace kelno;
    const std::string name = analysis::LevelImporter::FileName(title);
    const fs::path folder = fs::path("/import") / name;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (ec) return Refuse(folder.string() + ": " + ec.message());

    platform::AudioFileStream stream{std::make_unique<web::PageSongDecoder>(rate, channels), frames};
    analysis::SongReaderResult reader = analysis::SongReader::From(std::move(stream), file);
    if (!reader) return Refuse(reader.Error());
    std::optional<web::WavFileWriter> wav;
    const fs::path wavPath = folder / (name + ".wav");
    if (!keepsOgg) {
        platform::Result<web::WavFileWriter> opened = web::WavFileWriter::Open(wavPath, rate);
        if (!opened) return Refuse(opened.Error());
        wav.emplace(std::move(*opened));
    }
    analysis::SongAnalysisResult analysed = analysis::SongAnalyzer::Analyze(
        *reader, name, [](double fraction) { kelno_import_progress(fraction); },
        [&](std::span<const float> mono) -> std::string {
            if (!wav) return {};
            platform::Result<void> written = wav->Write(mono);
            return written ? std::string() : written.Error();
        });
    if (!analysed) return Refuse(analysed.Error());
    if (analysed->Tempo.Sections.empty()) return Refuse(file + ": no beat could be found in the song");

    formats::LevelWriteResult written =
        formats::LevelWriter::WriteLevel(folder, name, title, analysed->Streams);
    if (!written) return Refuse(written.Error());
    nlohmann::json files = nlohmann::json::array();
    for (const fs::path& path : *written) files.push_back(path.filename().string());
    if (wav) {
        if (platform::Result<void> finished = wav->Finish(); !finished) return Refuse(finished.Error());
        // The level names the song it plays: here the WAV the browser can play.
        const fs::path levelFile = written->front();
        platform::Result<nlohmann::json> level = platform::ParseJson(ReadText(levelFile));
        if (!level) return Refuse(levelFile.string() + ": the level written does not read back (" + level.Error() + ")");
        (*level)["audio"] = name + ".wav";
        std::ofstream out(levelFile, std::ios::binary | std::ios::trunc);
        out << level->dump(1) << "\n";
        if (!out) return Refuse(levelFile.string() + ": cannot write the level");
        files.push_back(name + ".wav");
    }
    const std::size_t platforms = analysed->Streams.Segments ? analysed->Streams.Segments->Data().size() : 0;
    return nlohmann::json{{"name", name},
                          {"title", title},
                          {"folder", folder.string()},
                          {"files", files},
                          {"seconds", analysed->Seconds},
                          {"platforms", platforms},
                          {"heapBytes", kelno_heap_bytes()}}
        .dump();
}

std::string s_answer;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* kelno_import_song(int rate, int channels, int frames, const char* file,
                                                              const char* title, int keepsOgg) {
    s_answer = Import(rate, channels, static_cast<std::size_t>(frames), file, title, keepsOgg != 0);
    return s_answer.c_str();
}
