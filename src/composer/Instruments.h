#pragma once
// The sounds of the parts: synthesized drums, bass, chords and lead, each in
// the colour of the song's style. A note is rendered on its own, from its
// start, into a buffer it is added to.
#include "composer/Note.h"
#include "composer/SongPlan.h"

#include <cstdint>
#include <vector>

namespace kelno::composer {

class Instruments {
public:
    Instruments(eStyle style, int sampleRate) : m_style(style), m_sampleRate(sampleRate) {}

    // Adds the note's sound to out, sample 0 of out being the song's start,
    // as far as out reaches. seed gives the note its own noise and phases.
    void Play(const Note& note, std::uint32_t seed, std::vector<float>& out) const;
    // Seconds the note sounds, its ringing included.
    double SoundingLength(const Note& note) const;

private:
    template <typename Sample>
    void Write(const Note& note, double seconds, std::vector<float>& out, Sample sample) const;

    void Kick(const Note& note, std::uint32_t seed, std::vector<float>& out) const;
    void Snare(const Note& note, std::uint32_t seed, std::vector<float>& out) const;
    void Clap(const Note& note, std::uint32_t seed, std::vector<float>& out) const;
    void Hat(const Note& note, std::uint32_t seed, double decay, std::vector<float>& out) const;
    void Crash(const Note& note, std::uint32_t seed, std::vector<float>& out) const;
    void Riser(const Note& note, std::uint32_t seed, std::vector<float>& out) const;
    void Bass(const Note& note, std::vector<float>& out) const;
    void ElectricPiano(const Note& note, std::vector<float>& out) const;
    void Pad(const Note& note, std::uint32_t seed, std::vector<float>& out) const;
    void Lead(const Note& note, std::uint32_t seed, std::vector<float>& out) const;

    eStyle m_style;
    int m_sampleRate;
};

}  // namespace kelno::composer
