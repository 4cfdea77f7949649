#include "platform/audio/SongTags.h"

#include "platform/core/Utf8.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
namespace {

using Bytes = std::span<const uint8_t>;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Text fit for a title: valid UTF-8 (else nothing), no control characters, trimmed, at most 200 bytes.
std::string Clean(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size() && out.size() < 200;) {
        char32_t c = 0;
        const size_t length = DecodeUtf8Sequence(text, at, c);
        if (length == 0) return {};
        if (c == 0) break;  // a terminated string
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFEFF) out.append(text.substr(at, length));
        at += length;
    }
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string FromLatin1(Bytes bytes) {
    std::string out;
    for (uint8_t b : bytes) {
        if (b == 0) break;
        AppendUtf8(out, b);
    }
    return Clean(out);
}

// A field that names no encoding: UTF-8 where its bytes are that (as taggers
// write them now), else Latin-1. A fixed-size field may end inside a
// character: the whole characters before it are UTF-8 when one of them is
// past ASCII (a Latin-1 "Caf\xE9" is not "Caf").
std::string FromUtf8OrLatin1(Bytes bytes) {
    auto utf8 = [](Bytes b) { return Clean(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())); };
    if (std::string text = utf8(bytes); !text.empty()) return text;
    size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == 0) --end;
    size_t continuations = 0;
    while (continuations < 3 && continuations < end && (bytes[end - 1 - continuations] & 0xC0) == 0x80)
        ++continuations;
    if (continuations < end) {
        const uint8_t lead = bytes[end - 1 - continuations];
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (lead >= 0xC0 && length > continuations + 1) {
            std::string text = utf8(bytes.first(end - continuations - 1));
            if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; }))
                return text;
        }
    }
    return FromLatin1(bytes);
}

std::string FromUtf16(Bytes bytes, bool bigEndian) {
    std::string out;
    // One 16-bit unit from two bytes in the text's order.
    const auto unitAt = [&](size_t at) {
        return static_cast<char32_t>(bigEndian ? (bytes[at] << 8 | bytes[at + 1]) : (bytes[at + 1] << 8 | bytes[at]));
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit = unitAt(i);
        if (unit == 0) break;
        if (unit >= 0xD800 && unit < 0xDC00) {
            if (i + 3 >= bytes.size()) break;
            const char32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low >= 0xE000) return {};
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            return {};
        }
        AppendUtf8(out, unit);
    }
    return Clean(out);
}

uint32_t Big32(Bytes b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
uint32_t Little32(Bytes b, size_t at) {
    return uint32_t(b[at + 3]) << 24 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 1]) << 8 | b[at];
}
uint32_t Syncsafe(Bytes b, size_t at) {
    return uint32_t(b[at] & 0x7F) << 21 | uint32_t(b[at + 1] & 0x7F) << 14 | uint32_t(b[at + 2] & 0x7F) << 7 |
           (b[at + 3] & 0x7F);
}
bool StartsWith(Bytes b, size_t at, std::string_view text) {
    return at <= b.size() && b.size() - at >= text.size() && std::memcmp(b.data() + at, text.data(), text.size()) == 0;
}

// An ID3v2 text frame's body: its encoding byte, then the text.
std::string Id3Text(Bytes body) {
    if (body.empty()) return {};
    const Bytes text = body.subspan(1);
    switch (body[0]) {
        case 0: return FromLatin1(text);
        case 1:  // UTF-16 with a byte order mark (little-endian without one, as writers mean it)
            if (text.size() >= 2 && text[0] == 0xFE && text[1] == 0xFF) return FromUtf16(text.subspan(2), true);
            if (text.size() >= 2 && text[0] == 0xFF && text[1] == 0xFE) return FromUtf16(text.subspan(2), false);
            return FromUtf16(text, false);
        case 2: return FromUtf16(text, true);
        case 3: return Clean(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
        default: return {};
    }
}

std::optional<SongTags> Id3v2(Bytes b) {
    if (b.size() < 10 || !StartsWith(b, 0, "ID3")) return std::nullopt;
    const int version = b[3];
    if (version < 2 || version > 4) return std::nullopt;
    const uint8_t flags = b[5];
    const size_t end = std::min<size_t>(b.size(), 10 + size_t(Syncsafe(b, 6)));
    size_t at = 10;
    if (version >= 3 && (flags & 0x40) && at + 4 <= end)  // an extended header
        at += version == 3 ? 4 + size_t(Big32(b, at)) : size_t(Syncsafe(b, at));
    const size_t idSize = version == 2 ? 3 : 4, headerSize = version == 2 ? 6 : 10;
    SongTags tags;
    while (at + headerSize <= end && b[at] != 0) {
        const std::string_view id(reinterpret_cast<const char*>(b.data() + at), idSize);
        const size_t size = version == 2   ? size_t(b[at + 3]) << 16 | size_t(b[at + 4]) << 8 | b[at + 5]
                            : version == 4 ? size_t(Syncsafe(b, at + 4))
                                           : size_t(Big32(b, at + 4));
        at += headerSize;
        if (size > end - at) break;
        const Bytes body = b.subspan(at, size);
        if (id == "TIT2" || id == "TT2") tags.Title = Id3Text(body);
        if (id == "TPE1" || id == "TP1") tags.Artist = Id3Text(body);
        at += size;
    }
    return tags;
}

std::optional<SongTags> Id3v1(Bytes tail) {
    if (tail.size() < 128) return std::nullopt;
    const Bytes tag = tail.subspan(tail.size() - 128);
    if (!StartsWith(tag, 0, "TAG")) return std::nullopt;
    return SongTags{FromUtf8OrLatin1(tag.subspan(3, 30)), FromUtf8OrLatin1(tag.subspan(33, 30))};
}

// A Vorbis comment block: vendor, then "KEY=value" entries (the key in any case).
SongTags VorbisComments(Bytes b) {
    SongTags tags;
    if (b.size() < 8) return tags;
    size_t at = 0;
    const size_t vendor = Little32(b, at);
    if (vendor > b.size() - 4) return tags;
    at += 4 + vendor;
    if (b.size() - at < 4) return tags;
    uint32_t count = Little32(b, at);
    at += 4;
    for (; count > 0 && b.size() - at >= 4; --count) {
        const size_t length = Little32(b, at);
        at += 4;
        if (length > b.size() - at) break;
        const std::string_view entry(reinterpret_cast<const char*>(b.data() + at), length);
        at += length;
        const size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        std::string key(entry.substr(0, equals));
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string value = Clean(entry.substr(equals + 1));
        if (key == "TITLE" && tags.Title.empty()) tags.Title = value;
        if (key == "ARTIST" && tags.Artist.empty()) tags.Artist = value;
    }
    return tags;
}

std::optional<SongTags> Flac(Bytes b) {
    if (!StartsWith(b, 0, "fLaC")) return std::nullopt;
    for (size_t at = 4; b.size() - at >= 4;) {
        const bool last = b[at] & 0x80;
        const int type = b[at] & 0x7F;
        const size_t length = size_t(b[at + 1]) << 16 | size_t(b[at + 2]) << 8 | b[at + 3];
        at += 4;
        if (length > b.size() - at) break;
        if (type == 4) return VorbisComments(b.subspan(at, length));
        if (last) break;
        at += length;
    }
    return SongTags{};
}

// The second packet of the file's first logical stream, put together from its pages' segments.
std::optional<SongTags> Ogg(Bytes b) {
    if (!StartsWith(b, 0, "OggS")) return std::nullopt;
    std::vector<uint8_t> packet;
    int packets = 0;
    uint32_t serial = 0;
    for (size_t at = 0; b.size() - at >= 27 && StartsWith(b, at, "OggS");) {
        const uint32_t pageSerial = Little32(b, at + 14);
        const size_t segments = b[at + 26];
        if (b.size() - at - 27 < segments) break;
        size_t body = at + 27 + segments;
        if (packets == 0 && packet.empty()) serial = pageSerial;
        const bool ours = pageSerial == serial;
        for (size_t s = 0; s < segments; ++s) {
            const size_t length = b[at + 27 + s];
            if (length > b.size() - body) return SongTags{};
            if (ours) {
                if (packets == 1) {
                    const auto piece = b.subspan(body, length);
                    packet.insert(packet.end(), piece.begin(), piece.end());
                }
                if (length < 255 && ++packets == 2) {
                    const Bytes p(packet);
                    if (StartsWith(p, 0, "\x03vorbis")) return VorbisComments(p.subspan(7));
                    if (StartsWith(p, 0, "OpusTags")) return VorbisComments(p.subspan(8));
                    return SongTags{};
                }
            }
            body += length;
        }
        at = body;
    }
    return SongTags{};
}

std::optional<SongTags> Wav(Bytes b) {
    if (b.size() < 12 || !StartsWith(b, 0, "RIFF") || !StartsWith(b, 8, "WAVE")) return std::nullopt;
    SongTags tags;
    // A chunk's padding byte may be missing at the very end, so places are compared by adding.
    for (size_t at = 12; at + 8 <= b.size();) {
        const size_t size = Little32(b, at + 4);
        const size_t body = at + 8;
        if (size > b.size() - body) break;
        if (StartsWith(b, at, "LIST") && size >= 4 && StartsWith(b, body, "INFO")) {
            for (size_t in = body + 4; in + 8 <= body + size;) {
                const size_t length = Little32(b, in + 4);
                if (length > body + size - in - 8) break;
                const Bytes value = b.subspan(in + 8, length);
                if (StartsWith(b, in, "INAM")) tags.Title = FromUtf8OrLatin1(value);
                if (StartsWith(b, in, "IART")) tags.Artist = FromUtf8OrLatin1(value);
                in += 8 + length + (length & 1);
            }
        }
        at = body + size + (size & 1);
    }
    return tags;
}

}  // namespace

std::string SongTags::DisplayTitle() const {
    if (Title.empty()) return {};
    return Artist.empty() ? Title : Artist + " - " + Title;
}

SongTags SongTagReader::Parse(Bytes head, Bytes tail) {
    if (auto tags = Id3v2(head); tags && !tags->Title.empty()) return *tags;
    for (auto parse : {Flac, Ogg, Wav})
        if (auto tags = parse(head)) return *tags;
    if (auto tags = Id3v1(tail)) return *tags;
    return {};
}

SongTags SongTagReader::Read(const std::filesystem::path& song) {
    std::ifstream in(song, std::ios::binary);
    if (!in) return {};
    std::vector<uint8_t> head(c_headBytes);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    std::vector<uint8_t> tail;
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size >= 128) {
        tail.resize(128);
        in.seekg(size - 128);
        in.read(reinterpret_cast<char*>(tail.data()), 128);
        if (in.gcount() != 128) tail.clear();
    }
    return Parse(head, tail);
}

}  // namespace platform
