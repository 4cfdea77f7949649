#pragma once
// A composed song as a level: its four streams and its files.
//
// - melody: SingleEvents, one cell per lead note (time, MIDI pitch, length in
//   seconds); minimum and maximum are the lead's lowest and highest pitch, so
//   the normalized value spreads the notes over the track's lanes;
// - segments: SingleEvents, one cell per section (start, tempo in beats per minute);
// - energy and equalizer: measured on the rendered audio (dsp/StreamBuilder.h).
//
// Melody and segments last as long as the song; energy and equalizer as long
// as the audio they were measured on.
#include "composer/Composition.h"
#include "formats/LevelWriter.h"
#include "streams/KelnoData_Scriptable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace kelno::composer {

class SongLevel {
public:
    static std::shared_ptr<KelnoData_Scriptable> Melody(const Composition& song);
    static std::shared_ptr<KelnoData_Scriptable> Segments(const Composition& song);
    static formats::LevelStreams Streams(const Composition& song, const std::vector<float>& audio, int sampleRate);
    // The Ogg serial only has to be stable, so it is taken from the song's seed.
    static std::uint32_t OggSerial(const Composition& song);
    // NAME.level.json, its streams and NAME.ogg; the files written, or "FILE: problem".
    static formats::LevelWriteResult Write(const std::filesystem::path& folder, const Composition& song,
                                           const std::vector<float>& audio, int sampleRate,
                                           const formats::LevelStreams& streams,
                                           double quality = formats::LevelWriter::c_defaultQuality);
};

}  // namespace kelno::composer
