/*
 * Renders a composition to mono samples in two passes. The first lets the instruments add every
 * note to the bus of its voice; the second walks the buses sample by sample, applying the gains,
 * the kick's ducking, the lead's echo and the shared reverb before the limiter. The echo line and
 * the reverb carry state from one sample to the next, so the second pass has to run in time order.
 */
#include "composer/SongRenderer.h"

#include "composer/Instruments.h"
#include "composer/Reverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelno::composer {
namespace {

constexpr float c_knee = 0.6f;

// Levels of one style's mix.
struct Mix {
    float Drums, Snares, Bass, Chords, Lead, Effects;  // bus gains
    float ChordSend, LeadSend, SnareSend, EchoSend;    // into the room
    float EchoBeats, EchoFeedback, EchoLevel;          // the lead's echo, timed in beats
    float Duck;                                        // how far the kick pushes chords and bass down
    float RoomSize, Damping, RoomLevel;
    float Master;
};

// The values are matched to Mix's members by position alone, so a member added or moved there has
// to be added or moved in every list here.
Mix MixFor(eStyle style) {
    switch (style) {
        case eStyle::Chill:
            return {0.4f, 1.0f,  0.38f, 0.18f, 0.33f, 0.5f, 0.5f, 0.35f, 0.12f,
                    0.4f, 0.75f, 0.3f,  0.25f, 0.0f,  0.6f, 0.5f, 1.4f,  0.52f};
        case eStyle::House:
            return {0.3f,  0.8f,  0.8f, 0.3f,  0.31f, 0.5f, 0.35f, 0.3f, 0.15f,
                    0.35f, 0.75f, 0.3f, 0.22f, 0.6f,  0.5f, 0.5f,  1.2f, 0.56f};
        case eStyle::DrumAndBass:
            return {0.35f, 0.85f, 0.39f, 0.22f, 0.4f, 0.5f,  0.5f, 0.3f, 0.12f,
                    0.35f, 0.75f, 0.3f,  0.22f, 0.3f, 0.55f, 0.4f, 1.4f, 0.52f};
    }
    return {};
}

// Unscoped, so that the values serve directly as indices into the vector of buses, with eBusCount
// as its size.
enum eBus { eDrums, eSnares, eBass, eChords, eLead, eEffects, eBusCount };

eBus BusOf(eVoice voice) {
    switch (voice) {
        case eVoice::Kick:
        case eVoice::ClosedHat:
        case eVoice::OpenHat: return eDrums;
        case eVoice::Snare:
        case eVoice::Clap: return eSnares;
        case eVoice::Crash:
        case eVoice::Riser: return eEffects;
        case eVoice::Bass: return eBass;
        case eVoice::Chords: return eChords;
        case eVoice::Lead: return eLead;
    }
    return eEffects;
}

// Each note's own seed, from the song's seed and the note's place in the song,
// so a note sounds the same however much of the song is rendered.
std::uint32_t NoteSeed(std::uint64_t songSeed, std::size_t index) {
    // This is the draw number index + 1 of a SeededRandom started with songSeed, computed directly
    // without the draws before it.
    std::uint64_t z = songSeed + 0x9E3779B97F4A7C15ull * (index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

// The gain the kicks leave on the ducked buses: pushed down at each kick, back up over a beat's fraction.
std::vector<float> DuckGain(const Composition& song, std::size_t frames, int sampleRate, float depth) {
    std::vector<float> gain(frames, 1.0f);
    if (depth <= 0.0f) return gain;
    for (const Note& note : song.Notes) {
        if (note.Voice != eVoice::Kick) continue;
        const auto start = static_cast<long long>(std::llround(note.Time * sampleRate));
        const double recovery = 0.45 * song.SectionAt(note.Time).BeatLength();
        // After five time constants exp(-5) leaves under one percent of the dip, so the rest is
        // dropped. A beat of 0.5 s gives a recovery of 0.225 s and a span of 1.125 s.
        const auto count = static_cast<long long>(recovery * 5.0 * sampleRate);
        for (long long i = 0; i < count; ++i) {
            const long long at = start + i;
            if (at < 0) continue;
            if (at >= static_cast<long long>(frames)) break;
            const double t = static_cast<double>(i) / sampleRate;
            // The dip fades in over 4 ms, because a sudden step in gain would click.
            const double attack = std::min(1.0, t / 0.004);
            const float ducked = 1.0f - depth * static_cast<float>(attack * std::exp(-t / recovery));
            // Where the dips of two kicks overlap the deeper one holds; multiplying them would
            // push the gain below 1 - depth.
            gain[static_cast<std::size_t>(at)] = std::min(gain[static_cast<std::size_t>(at)], ducked);
        }
    }
    return gain;
}

}  // namespace

float SoftLimit(float sample) {
    const float magnitude = std::fabs(sample);
    if (magnitude <= c_knee) return sample;
    const float range = SongRenderer::c_ceiling - c_knee;
    // tanh has slope 1 at zero, so the curve leaves the knee without a corner and then flattens
    // towards c_ceiling. A magnitude one range above the knee comes out about 0.76 of the range
    // above it.
    const float limited = c_knee + range * std::tanh((magnitude - c_knee) / range);
    return std::copysign(limited, sample);
}

std::vector<float> SongRenderer::Render(const Composition& song, double seconds) const {
    // A negative length asks for the whole song, and a longer one than the song is cut to it.
    const double length = seconds < 0.0 ? song.Length : std::min(seconds, song.Length);
    const auto frames = static_cast<std::size_t>(std::llround(length * m_sampleRate));
    std::vector<float> out(frames, 0.0f);
    // Without sections the result is silence of the asked length; the section lookups below need
    // at least one.
    if (frames == 0 || song.Sections.empty()) return out;

    const Mix mix = MixFor(song.Style);
    const Instruments instruments(song.Style, m_sampleRate);
    std::vector<std::vector<float>> buses(eBusCount, std::vector<float>(frames, 0.0f));
    for (std::size_t i = 0; i < song.Notes.size(); ++i) {
        const Note& note = song.Notes[i];
        // Stopping here leaves the index i, and with it the seed, of every rendered note
        // unchanged.
        if (note.Time * m_sampleRate >= static_cast<double>(frames)) break;  // notes are in time order
        instruments.Play(note, NoteSeed(song.Seed, i), buses[BusOf(note.Voice)]);
    }

    const std::vector<float> duck = DuckGain(song, frames, m_sampleRate, mix.Duck);
    // The echo's delay follows the tempo of the section it is in.
    std::vector<float> echo(static_cast<std::size_t>(2 * m_sampleRate) + 1, 0.0f);
    std::size_t echoWrite = 0;
    float echoTone = 0.0f;
    Reverb room(m_sampleRate, mix.RoomSize, mix.Damping);
    const Section* section = &song.Sections.front();
    for (std::size_t i = 0; i < frames; ++i) {
        const double time = static_cast<double>(i) / m_sampleRate;
        // The section is looked up again only once its end has passed. The last one stays in force
        // through the tail after it.
        if (time >= section->EndTime() && section != &song.Sections.back()) section = &song.SectionAt(time);
        // A delay of 0 would read the slot about to be overwritten, which holds the oldest sample,
        // and the upper bound is the line's two seconds. With 0.75 beats of 0.5 s at 44100 Hz the
        // delay is 16537 samples.
        const auto delay = static_cast<std::size_t>(std::clamp(mix.EchoBeats * section->BeatLength() * m_sampleRate,
                                                               1.0, static_cast<double>(echo.size() - 1)));
        const float lead = buses[eLead][i] * mix.Lead;
        // The size is added before subtracting because the indices are unsigned and would wrap
        // below zero.
        const float echoed = echo[(echoWrite + echo.size() - delay) % echo.size()];
        // The repeats lose their top, as tape echoes do, so they sit behind the dry lead.
        echoTone += 0.35f * (echoed - echoTone);
        echo[echoWrite] = lead + echoTone * mix.EchoFeedback;
        echoWrite = (echoWrite + 1) % echo.size();

        const float chords = buses[eChords][i] * mix.Chords * duck[i];
        // The bass gives way only half as far as the chords: a duck gain of 0.4 leaves it at 0.7.
        const float bass = buses[eBass][i] * mix.Bass * (0.5f + 0.5f * duck[i]);
        const float snares = buses[eSnares][i] * mix.Snares;
        const float send =
            chords * mix.ChordSend + lead * mix.LeadSend + snares * mix.SnareSend + echoTone * mix.EchoSend;
        const float wet = room.Process(send) * mix.RoomLevel;
        const float dry = buses[eDrums][i] * mix.Drums + snares + bass + chords + lead + echoTone * mix.EchoLevel +
                          buses[eEffects][i] * mix.Effects;
        // The limiter comes last, after the master gain, so that it bounds the final sum of dry
        // and wet sound.
        out[i] = SoftLimit((dry + wet) * mix.Master);
    }
    return out;
}

}  // namespace kelno::composer
