#include "analysis/SongStreams.h"

#include "analysis/SongAnalyzer.h"
#include "formats/StreamFileWriter.h"

#include <system_error>

namespace kelno::analysis {

platform::Result<formats::LevelStreams> MakeSongStreams(const std::filesystem::path& song, const std::string& name,
                                                        const std::function<void(double)>& progress) {
    SongAnalysisResult analysed = SongAnalyzer::Analyze(song, name, progress);
    if (!analysed) return platform::Fail(analysed.Error());
    return std::move(analysed->Streams);
}

platform::Result<std::vector<std::filesystem::path>> WriteSongStreams(const formats::LevelStreams& streams,
                                                                      const std::filesystem::path& folder) {
    const auto all = {&streams.Melody, &streams.Energy, &streams.Segments, &streams.Equalizer};
    for (const auto* stream : all)
        if (!*stream) return platform::Fail(folder.string() + ": one of the level's four streams is missing");
    // All four or none: the files written before one that fails are taken back.
    std::vector<std::filesystem::path> written;
    for (const auto* stream : all) {
        const std::filesystem::path path = folder / ((*stream)->Name() + ".stream.json");
        if (platform::Result<void> done = formats::StreamFileWriter::Write(path, **stream); !done) {
            std::error_code ignored;
            for (const std::filesystem::path& file : written) std::filesystem::remove(file, ignored);
            return platform::Fail(done.Error());
        }
        written.push_back(path);
    }
    return written;
}

}  // namespace kelno::analysis
