#pragma once
// A song read through once, a block at a time, mixed down to mono at its own
// rate: from its file (decoded as it is read, so memory does not grow with
// its length) or from a SongAudio in memory. The song's checks are made on
// the way, with SongAudioLoader's words: a sample rate outside 8-96 kHz and a
// length the file's header states past SongAudio::c_maximumSeconds are
// refused before anything is decoded; a song found longer while decoding is
// refused as soon as it passes the limit; a song with no sound, too short,
// with samples that are not numbers, or silent is refused at its end.
#include "analysis/SongAudio.h"
#include "platform/audio/AudioClipLoader.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kelno::analysis {

class SongReader;
// The reader, or "FILE: problem".
using SongReaderResult = platform::Result<SongReader>;

class SongReader {
public:
    static constexpr std::size_t c_blockFrames = 4096;

    static SongReaderResult Open(const std::filesystem::path& path);
    // Over a decoder already open: a file's, or any other source of frames;
    // `source` names it in problems.
    static SongReaderResult From(platform::AudioFileStream stream, const std::filesystem::path& source);
    // Over a song in memory, which must outlive the reader; `source` names it in problems.
    static SongReaderResult Over(const SongAudio& audio, const std::filesystem::path& source);

    int SampleRate() const { return m_rate; }
    int Channels() const { return m_channels; }
    // The length the file's header states; 0 when it does not tell.
    std::size_t StatedFrames() const { return m_stated; }
    // Frames read so far.
    std::size_t Frames() const { return m_frames; }

    // The next block of the mono mix; empty at the song's end, and once it is refused.
    std::span<const float> Next();
    // Once Next has come back empty: why the song cannot become a level
    // ("FILE: problem"), or empty when it can.
    const std::string& Problem() const { return m_problem; }

private:
    SongReader() = default;
    // The next block as it comes from the source, checked; empty at its end.
    std::span<const float> Read();
    // The checks of the song's end, once every frame is read.
    void Finish();
    std::string Describe(const std::string& problem) const { return m_source.string() + ": " + problem; }

    std::filesystem::path m_source;
    std::unique_ptr<platform::AudioStreamDecoder> m_decoder;
    const std::vector<float>* m_memory = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    std::size_t m_stated = 0;
    std::size_t m_frames = 0;
    float m_peak = 0.0f;
    bool m_notNumbers = false;
    bool m_done = false;
    std::string m_problem;
    std::vector<float> m_interleaved;
    std::vector<float> m_mono;
};

}  // namespace kelno::analysis
