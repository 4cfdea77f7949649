#include "analysis/SongStreams.h"

#include "analysis/SongAnalyzer.h"
#include "composer/StreamFileWriter.h"

namespace kelno::analysis {

platform::Result<composer::LevelStreams> MakeSongStreams(const std::filesystem::path& song, const std::string& name,
                                                         const std::function<void(double)>& progress) {
    SongAnalysisResult analysed = SongAnalyzer::Analyze(song, name, progress);
    if (!analysed) return platform::Fail(analysed.Error());
    return std::move(analysed->Streams);
}

platform::Result<std::vector<std::filesystem::path>> WriteSongStreams(const composer::LevelStreams& streams,
                                                                      const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> written;
    for (const auto* stream : {&streams.Melody, &streams.Energy, &streams.Segments, &streams.Equalizer}) {
        if (!*stream) return platform::Fail(folder.string() + ": a level's stream is missing");
        const std::filesystem::path path = folder / ((*stream)->Name() + ".stream.json");
        if (platform::Result<void> done = composer::StreamFileWriter::Write(path, **stream); !done) {
            return platform::Fail(done.Error());
        }
        written.push_back(path);
    }
    return written;
}

}  // namespace kelno::analysis
