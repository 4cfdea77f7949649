#pragma once
// The title and artist a song file names in its tags: ID3 (v2.2 to v2.4, and
// v1 at the end) in MP3, Vorbis comments in FLAC and Ogg (Vorbis or Opus),
// and the INFO list in WAV. The bytes are untrusted: every length is checked
// against what is there, a tag that does not parse gives nothing, and text
// comes back as UTF-8 without control characters. Only the start of a file
// (c_headBytes) and its last 128 bytes are read, so a huge cover picture
// costs nothing.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace platform {

struct SongTags {
    std::string Title;
    std::string Artist;

    // "Artist - Title", the title alone, or empty when the tags name no title.
    std::string DisplayTitle() const;
};

class SongTagReader {
public:
    static constexpr std::size_t c_headBytes = 4u << 20;

    // From a file's first bytes (up to c_headBytes) and its last 128 (for ID3v1; may be empty).
    static SongTags Parse(std::span<const uint8_t> head, std::span<const uint8_t> tail);
    // An unreadable file has no tags.
    static SongTags Read(const std::filesystem::path& song);
};

}  // namespace platform
