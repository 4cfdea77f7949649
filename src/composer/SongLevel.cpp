#include "composer/SongLevel.h"

#include "dsp/StreamBuilder.h"

namespace kelno::composer {

using dsp::StreamBuilder;

std::shared_ptr<KelnoData_Scriptable> SongLevel::Melody(const Composition& song) {
    std::vector<KelnoDataCell> cells;
    for (const Note& note : song.NotesOf(eVoice::Lead))
        cells.emplace_back(static_cast<float>(note.Time), static_cast<float>(note.Pitch),
                           static_cast<float>(note.Length));
    return StreamBuilder::MakeStream(song.Name + "_melody", eKelnoAudioDataInterpretation::SingleEvents,
                                     std::move(cells), static_cast<float>(song.Length));
}

std::shared_ptr<KelnoData_Scriptable> SongLevel::Segments(const Composition& song) {
    std::vector<KelnoDataCell> cells;
    for (const Section& section : song.Sections)
        cells.emplace_back(static_cast<float>(section.StartTime), static_cast<float>(section.Bpm), 0.0f);
    return StreamBuilder::MakeStream(song.Name + "_segments", eKelnoAudioDataInterpretation::SingleEvents,
                                     std::move(cells), static_cast<float>(song.Length));
}

formats::LevelStreams SongLevel::Streams(const Composition& song, const std::vector<float>& audio, int sampleRate) {
    return {Melody(song), StreamBuilder::Energy(audio, sampleRate, song.Name + "_energy"), Segments(song),
            StreamBuilder::Equalizer(audio, sampleRate, song.Name + "_equalizer")};
}

std::uint32_t SongLevel::OggSerial(const Composition& song) {
    return static_cast<std::uint32_t>(song.Seed ^ (song.Seed >> 32));
}

formats::LevelWriteResult SongLevel::Write(const std::filesystem::path& folder, const Composition& song,
                                           const std::vector<float>& audio, int sampleRate,
                                           const formats::LevelStreams& streams, double quality) {
    return formats::LevelWriter::Write(folder, song.Name, song.Title, audio, sampleRate, streams, quality,
                                       OggSerial(song));
}

}  // namespace kelno::composer
