// Tags are read from songs built here byte by byte, one table row per
// container and text encoding; every shorter prefix of each (a file cut off,
// a length that runs past the end) parses without reading past its bytes.
#include "platform/audio/SongTags.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes Little32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes Big32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes Syncsafe(uint32_t v) {
    return {uint8_t(v >> 21 & 0x7F), uint8_t(v >> 14 & 0x7F), uint8_t(v >> 7 & 0x7F), uint8_t(v & 0x7F)};
}

Bytes Id3Frame(int version, const char* id, const Bytes& body) {
    if (version == 2) {
        const size_t n = body.size();
        return Text(id) + Bytes{uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)} + body;
    }
    return Text(id) + (version == 4 ? Syncsafe(uint32_t(body.size())) : Big32(uint32_t(body.size()))) + Bytes{0, 0} +
           body;
}
Bytes Id3(int version, const Bytes& frames) {
    return Text("ID3") + Bytes{uint8_t(version), 0, 0} + Syncsafe(uint32_t(frames.size() + 20)) + frames +
           Bytes(20, 0) + Text("audio frames follow");
}
Bytes Comments(std::vector<std::string> entries) {
    Bytes out = Little32(6) + Text("writer") + Little32(uint32_t(entries.size()));
    for (const std::string& entry : entries) out = out + Little32(uint32_t(entry.size())) + Text(entry);
    return out;
}
// One Ogg page holding whole packets (each under 255 bytes).
Bytes OggPage(uint32_t serial, const std::vector<Bytes>& packets) {
    Bytes segments, body;
    for (const Bytes& packet : packets) {
        segments.push_back(uint8_t(packet.size()));
        body = body + packet;
    }
    return Text("OggS") + Bytes(10, 0) + Little32(serial) + Bytes(8, 0) + Bytes{uint8_t(segments.size())} + segments +
           body;
}
Bytes Chunk(const char* id, const Bytes& body) {
    Bytes out = Text(id) + Little32(uint32_t(body.size())) + body;
    if (body.size() % 2) out.push_back(0);
    return out;
}

const std::string c_title = "Ni\u00f1a \U0001F3B5";  // a two-byte and a four-byte character

TEST(SongTags, EachContainerAndEncodingGivesTheTitleAndArtist) {
    const Bytes utf16le = Bytes{1, 0xFF, 0xFE, 'N', 0, 'i', 0, 0xF1, 0, 'a', 0, ' ', 0, 0x3C, 0xD8, 0xB5, 0xDF};
    const Bytes utf16be = Bytes{2, 0, 'N', 0, 'i', 0, 0xF1, 0, 'a', 0, ' ', 0xD8, 0x3C, 0xDF, 0xB5};
    const Bytes latin1Artist = Bytes{0, 'B', 'j', 0xF6, 'r', 'k', 0};
    const Bytes utf8 = Bytes{3} + Text(c_title);
    Bytes id3v1(128, 0);
    std::copy_n("TAG", 3, id3v1.begin());
    std::copy_n("Old Song", 8, id3v1.begin() + 3);
    std::copy_n("Someone", 7, id3v1.begin() + 33);
    // Many taggers write UTF-8 into ID3v1's fixed fields, cutting the last
    // character where it does not fit; Latin-1 is still read as Latin-1.
    std::string nightTitle = "A";
    for (int i = 0; i < 10; ++i) nightTitle += "\u591c";  // 31 bytes: the tenth is cut
    Bytes id3v1Utf8(128, 0);
    std::copy_n("TAG", 3, id3v1Utf8.begin());
    std::copy_n(nightTitle.begin(), 30, id3v1Utf8.begin() + 3);
    std::copy_n("Caf\xE9", 4, id3v1Utf8.begin() + 33);
    nightTitle.resize(nightTitle.size() - 3);
    struct Case {
        const char* name;
        Bytes file;
        std::string title, artist;
    } cases[] = {
        {"ID3v2.3 UTF-16", Id3(3, Id3Frame(3, "TPE1", latin1Artist) + Id3Frame(3, "TIT2", utf16le)), c_title,
         "Bj\u00f6rk"},
        {"ID3v2.4 UTF-8 and UTF-16BE", Id3(4, Id3Frame(4, "TIT2", utf8) + Id3Frame(4, "TPE1", utf16be)), c_title,
         "Ni\u00f1a \U0001F3B5"},
        {"ID3v2.2", Id3(2, Id3Frame(2, "TT2", Bytes{0} + Text("Short Frames"))), "Short Frames", ""},
        {"ID3v1 at the end", Bytes(300, 0x55) + id3v1, "Old Song", "Someone"},
        {"FLAC", Text("fLaC") + Bytes{0, 0, 0, 4, 1, 2, 3, 4} + Bytes{0x84, 0, 0, 0} /* patched below */, "", ""},
        {"Ogg Vorbis",
         OggPage(7, {Text("\x01vorbis id")}) +
             OggPage(7, {Text("\x03vorbis") + Comments({"title=" + c_title, "ARTIST=The Band"})}),
         c_title, "The Band"},
        {"Ogg Opus, another stream between",
         OggPage(9, {Text("OpusHead")}) + OggPage(3, {Text("\x01vorbis")}) +
             OggPage(9, {Text("OpusTags") + Comments({"Title=Opus Song"})}),
         "Opus Song", ""},
        {"WAV",
         Text("RIFF") + Little32(0) + Text("WAVE") + Chunk("fmt ", Bytes(16, 0)) +
             Chunk("LIST", Text("INFO") + Chunk("INAM", Text("Wave Song") + Bytes{0}) +
                               Chunk("IART", Bytes{'B', 'j', 0xF6, 'r', 'k', 0})) +
             Chunk("data", Bytes(8, 0)),
         "Wave Song", "Bj\u00f6rk"},
        {"ID3v1 in UTF-8 and Latin-1", Bytes(300, 0x55) + id3v1Utf8, nightTitle, "Caf\u00e9"},
        {"no tags", Text("RIFF") + Little32(0) + Text("WAVE") + Chunk("data", Bytes(8, 0)), "", ""},
        {"a control character and spaces", Id3(3, Id3Frame(3, "TIT2", Bytes{0} + Text("  A\x07 B  "))), "A B", ""},
        {"broken UTF-8 is no title", Id3(4, Id3Frame(4, "TIT2", Bytes{3, 'A', 0xC3})), "", ""},
    };
    // The FLAC case: a STREAMINFO-like block, then the last block, the comments.
    {
        const Bytes comments = Comments({"TITLE=Flac Song", "artist=Flac Band", "TITLE=second title ignored"});
        const size_t n = comments.size();
        cases[4].file = Text("fLaC") + Bytes{0, 0, 0, 4, 1, 2, 3, 4} +
                        Bytes{0x84, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)} + comments;
        cases[4].title = "Flac Song";
        cases[4].artist = "Flac Band";
    }
    for (const Case& c : cases) {
        const Bytes tail = c.file.size() >= 128 ? Bytes(c.file.end() - 128, c.file.end()) : Bytes();
        const SongTags tags = SongTagReader::Parse(c.file, tail);
        EXPECT_EQ(tags.Title, c.title) << c.name;
        EXPECT_EQ(tags.Artist, c.artist) << c.name;
        // Cut anywhere, the bytes never run out under the parser (the sanitizer build watches).
        for (size_t cut = 0; cut < c.file.size(); ++cut) {
            const Bytes head(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(cut));
            const SongTags part = SongTagReader::Parse(head, {});
            if (!part.Title.empty() && c.title.find(part.Title) != 0 && part.Title != c.title)
                ADD_FAILURE() << c.name << " cut at " << cut << " gives the title " << part.Title;
        }
    }
    EXPECT_EQ((SongTags{"Song", "Band"}).DisplayTitle(), "Band - Song");
    EXPECT_EQ((SongTags{"Song", ""}).DisplayTitle(), "Song");
    EXPECT_EQ((SongTags{"", "Band"}).DisplayTitle(), "");
}

TEST(SongTags, AreReadFromAFileAndAnUnreadableOneHasNone) {
    TemporaryFolder folder;
    const Bytes file = Id3(3, Id3Frame(3, "TIT2", Bytes{0} + Text("From Disk"))) + Bytes(1000, 0xAA);
    std::ofstream(folder.Path() / "song.mp3", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    EXPECT_EQ(SongTagReader::Read(folder.Path() / "song.mp3").Title, "From Disk");
    EXPECT_EQ(SongTagReader::Read(folder.Path() / "missing.mp3").Title, "");
    EXPECT_EQ(SongTagReader::Read(folder.Path()).Title, "");  // a folder
}

}  // namespace
}  // namespace platform
