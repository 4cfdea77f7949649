#include "composer/Instruments.h"

#include "composer/Envelope.h"
#include "composer/NoiseSource.h"
#include "composer/Oscillator.h"
#include "dsp/StateVariableFilter.h"

#include <cmath>
#include <cstddef>

namespace kelno::composer {

using dsp::StateVariableFilter;
namespace {

constexpr double c_twoPi = 6.283185307179586;

// Soft clipping: the result stays within -1 and 1 however hot the input, and quiet input passes
// almost unchanged.
float Saturate(float x) { return std::tanh(x); }

// Turns a detune in cents into a frequency factor; 1200 cents double the frequency and 14 cents
// give about 1.008.
double Cents(double cents) { return std::pow(2.0, cents / 1200.0); }

// A start phase in [0, 1) from a seed, so stacked oscillators do not start in step.
double PhaseFrom(std::uint32_t seed, int index) {
    // The index is mixed into the seed so that each oscillator of one note gets its own phase, and
    // the same seed and index always ask for the same one. The unsigned arithmetic may wrap
    // freely.
    NoiseSource noise(seed * 2654435761u + static_cast<std::uint32_t>(index) * 40503u + 1u);
    return 0.5 * (noise.Next() + 1.0);
}

// The values are attack, decay, sustain and release, in the order Envelope declares them. The
// switch has no default, so the final return only serves a value outside the listed styles.
Envelope BassEnvelope(eStyle style) {
    switch (style) {
        case eStyle::Chill: return {0.005, 0.4, 0.7, 0.06};
        case eStyle::House: return {0.003, 0.15, 0.6, 0.03};
        case eStyle::DrumAndBass: return {0.01, 0.5, 0.85, 0.08};
    }
    return {};
}

Envelope PadEnvelope(eStyle style) {
    if (style == eStyle::DrumAndBass) return {0.35, 1.0, 0.85, 0.9};
    return {0.02, 0.3, 0.8, 0.25};
}

// Time constant of the kick's boom; the sound is kept until it has died away
// (about -60 dB), since cutting a low sine short clicks.
double KickDecay(eStyle style) {
    switch (style) {
        case eStyle::Chill: return 0.28;
        case eStyle::House: return 0.32;
        case eStyle::DrumAndBass: return 0.22;
    }
    return 0.3;
}

Envelope ElectricPianoEnvelope() { return {0.002, 1.1, 0.25, 0.35}; }

Envelope LeadEnvelope(eStyle style) {
    switch (style) {
        case eStyle::Chill: return {0.01, 0.3, 0.7, 0.12};
        case eStyle::House: return {0.003, 0.25, 0.55, 0.08};
        case eStyle::DrumAndBass: return {0.008, 0.4, 0.75, 0.15};
    }
    return {};
}

}  // namespace

// Calls sample once per output sample, in order, with the seconds since the note began. The
// generators' lambdas advance filters, noise and phases on each call, so skipping or repeating a
// call would change the sound.
template <typename Sample>
void Instruments::Write(const Note& note, double seconds, std::vector<float>& out, Sample sample) const {
    // Buffer index 0 is time 0. The start is rounded to the nearest sample and goes negative for a
    // note that begins before the buffer.
    const auto start = static_cast<long long>(std::llround(note.Time * m_sampleRate));
    const auto count = static_cast<long long>(std::ceil(seconds * m_sampleRate));
    const auto size = static_cast<long long>(out.size());
    const double step = 1.0 / m_sampleRate;
    for (long long i = 0; i < count; ++i) {
        const long long at = start + i;
        // Positions only rise from here, so a note running past the end is cut off and the buffer
        // never grows.
        if (at >= size) break;
        // A sound keeps its state from its first sample, so it is computed even before the buffer starts.
        const float value = sample(static_cast<double>(i) * step);
        // Adds rather than assigns, because notes overlap and share the buffer.
        if (at >= 0) out[static_cast<std::size_t>(at)] += value;
    }
}

// Seconds from the note's start until its sound may be cut. Most drums ignore the note's length
// and ring for a fixed time, while the riser and the pitched voices add a tail to it. A decay
// changed in a generator needs a matching change here, or the sound ends in a click or runs on in
// silence.
double Instruments::SoundingLength(const Note& note) const {
    switch (note.Voice) {
        // Seven time constants leave exp(-7), about 0.0009 of the level; for house that is 7 *
        // 0.32 = 2.24 seconds.
        case eVoice::Kick: return 7.0 * KickDecay(m_style);
        case eVoice::Snare: return 0.5;
        case eVoice::Clap: return 0.8;
        // Between five and six of the decay constants that Play passes to Hat: 0.2 / 0.035 for the
        // closed hat and 0.9 / 0.16 for the open one.
        case eVoice::ClosedHat: return 0.2;
        case eVoice::OpenHat: return 0.9;
        case eVoice::Crash: return 5.5;
        case eVoice::Riser: return note.Length + 0.07;
        case eVoice::Bass: return BassEnvelope(m_style).End(note.Length);
        case eVoice::Chords:
            // Has to choose between the two envelopes by the same test Play uses to choose the
            // instrument.
            return m_style == eStyle::Chill ? ElectricPianoEnvelope().End(note.Length)
                                            : PadEnvelope(m_style).End(note.Length);
        case eVoice::Lead: return LeadEnvelope(m_style).End(note.Length);
    }
    return note.Length;
}

// The seed feeds noise and oscillator start phases. Bass and the electric piano use neither, so
// they take no seed and a repeated note comes out identical.
void Instruments::Play(const Note& note, std::uint32_t seed, std::vector<float>& out) const {
    switch (note.Voice) {
        case eVoice::Kick: Kick(note, seed, out); break;
        case eVoice::Snare: Snare(note, seed, out); break;
        case eVoice::Clap: Clap(note, seed, out); break;
        case eVoice::ClosedHat: Hat(note, seed, 0.035, out); break;
        case eVoice::OpenHat: Hat(note, seed, 0.16, out); break;
        case eVoice::Crash: Crash(note, seed, out); break;
        case eVoice::Riser: Riser(note, seed, out); break;
        case eVoice::Bass: Bass(note, out); break;
        case eVoice::Chords:
            if (m_style == eStyle::Chill)
                ElectricPiano(note, out);
            else
                Pad(note, seed, out);
            break;
        case eVoice::Lead: Lead(note, seed, out); break;
    }
}

void Instruments::Kick(const Note& note, std::uint32_t seed, std::vector<float>& out) const {
    // A sine whose pitch drops fast from a knock to a low boom, with a short click on top.
    const double base = m_style == eStyle::DrumAndBass ? 52.0 : 48.0;
    const double decay = KickDecay(m_style);
    double phase = 0.0;
    NoiseSource noise(seed);
    StateVariableFilter click;
    click.SetCutoff(3000.0f, 0.7f, static_cast<float>(m_sampleRate));
    const double step = 1.0 / m_sampleRate;
    const float velocity = note.Velocity;
    Write(note, SoundingLength(note), out, [&](double t) {
        const double frequency = base + 130.0 * std::exp(-t / 0.03);
        // The pitch changes on every sample, so the phase is summed step by step; computing it as
        // frequency times t would bend the pitch wrongly during the drop. With a base of 48 it
        // starts at 178 Hz and has fallen to about 96 after 0.03 seconds.
        phase += frequency * step;
        const double body = std::sin(c_twoPi * phase) * std::exp(-t / decay);
        const double knock = click.Process(noise.Next()).Low * std::exp(-t / 0.003) * 0.6;
        // Velocity is applied after the saturation, so a soft kick is quieter but has the same
        // tone as a loud one.
        return velocity * Saturate(static_cast<float>(1.5 * (body + knock)));
    });
}

void Instruments::Snare(const Note& note, std::uint32_t seed, std::vector<float>& out) const {
    NoiseSource noise(seed);
    StateVariableFilter band;
    band.SetCutoff(m_style == eStyle::DrumAndBass ? 2600.0f : 1900.0f, 0.8f, static_cast<float>(m_sampleRate));
    const double decay = m_style == eStyle::House ? 0.09 : 0.07;
    const float velocity = note.Velocity;
    Write(note, SoundingLength(note), out, [&](double t) {
        // The drum's body is two fixed tones, which can be computed straight from t, and it fades
        // sooner than the noise around it.
        const double tone =
            (std::sin(c_twoPi * 185.0 * t) * 0.6 + std::sin(c_twoPi * 330.0 * t) * 0.3) * std::exp(-t / 0.045);
        const StateVariableFilter::Output n = band.Process(noise.Next());
        const double rattle = (n.Band * 1.3 + n.High * 0.3) * std::exp(-t / decay);
        return velocity * static_cast<float>(tone + rattle);
    });
}

void Instruments::Clap(const Note& note, std::uint32_t seed, std::vector<float>& out) const {
    // Three quick bursts, the way several hands never clap at once, then a short room.
    NoiseSource noise(seed);
    StateVariableFilter band;
    band.SetCutoff(1200.0f, 1.4f, static_cast<float>(m_sampleRate));
    const float velocity = note.Velocity;
    Write(note, SoundingLength(note), out, [&](double t) {
        double level;
        // The remainder restarts every 10 ms, giving bursts at 0, 10 and 20 ms that each fall to
        // about 6% before the next. At 30 ms the level returns to 1 and the slower tail takes
        // over.
        if (t < 0.03)
            level = std::exp(-std::fmod(t, 0.01) / 0.0035);
        else
            level = std::exp(-(t - 0.03) / 0.13);
        return velocity * 1.8f * band.Process(noise.Next()).Band * static_cast<float>(level);
    });
}

void Instruments::Hat(const Note& note, std::uint32_t seed, double decay, std::vector<float>& out) const {
    NoiseSource noise(seed);
    StateVariableFilter high;
    high.SetCutoff(7500.0f, 0.9f, static_cast<float>(m_sampleRate));
    StateVariableFilter shimmer;
    shimmer.SetCutoff(10500.0f, 2.0f, static_cast<float>(m_sampleRate));
    const float velocity = note.Velocity;
    Write(note, SoundingLength(note), out, [&](double t) {
        // One noise value is drawn per sample and fed to both filters, so the two layers are
        // shaped from the same hiss.
        const float n = noise.Next();
        const float value = high.Process(n).High * 0.6f + shimmer.Process(n).Band * 0.5f;
        return velocity * value * static_cast<float>(std::exp(-t / decay));
    });
}

void Instruments::Crash(const Note& note, std::uint32_t seed, std::vector<float>& out) const {
    NoiseSource noise(seed);
    StateVariableFilter high;
    high.SetCutoff(5000.0f, 0.7f, static_cast<float>(m_sampleRate));
    const float velocity = note.Velocity;
    Write(note, SoundingLength(note), out, [&](double t) {
        // The 4 ms ramp starts the crash from zero instead of jumping to full level on the first
        // sample.
        const double level = std::exp(-t / 0.9) * (t < 0.004 ? t / 0.004 : 1.0);
        return velocity * 0.5f * high.Process(noise.Next()).High * static_cast<float>(level);
    });
}

void Instruments::Riser(const Note& note, std::uint32_t seed, std::vector<float>& out) const {
    // Noise through a band that climbs from low to bright over the note, swelling as it goes.
    NoiseSource noise(seed);
    StateVariableFilter band;
    const double length = note.Length;
    const float rate = static_cast<float>(m_sampleRate);
    const float velocity = note.Velocity;
    Write(note, SoundingLength(note), out, [&](double t) {
        // Held at 1 once the note is over, so the cutoff stays at 8000 Hz during the short tail.
        const double progress = std::min(1.0, t / length);
        // Climbs by equal ratios rather than equal steps, which the ear hears as steady: halfway
        // through it is at about 1550 Hz, not 4150.
        band.SetCutoff(static_cast<float>(300.0 * std::pow(8000.0 / 300.0, progress)), 2.5f, rate);
        // Squaring keeps the start quiet, with a quarter of the level at the halfway point. After
        // the note a 10 ms fade replaces a hard stop, and the extra 0.07 seconds in SoundingLength
        // leave room for it.
        const double level = progress * progress * (t > length ? std::exp(-(t - length) / 0.01) : 1.0);
        return velocity * 0.5f * band.Process(noise.Next()).Band * static_cast<float>(level);
    });
}

void Instruments::Bass(const Note& note, std::vector<float>& out) const {
    const Envelope envelope = BassEnvelope(m_style);
    const double frequency = PitchToFrequency(note.Pitch);
    const double rate = m_sampleRate;
    Oscillator main, detuned(0.37), sub;
    main.SetFrequency(frequency, rate);
    // Only the drum and bass case reads this oscillator; in the other styles the factor is 1.
    detuned.SetFrequency(frequency * Cents(m_style == eStyle::DrumAndBass ? 14.0 : 0.0), rate);
    sub.SetFrequency(frequency, rate);
    StateVariableFilter filter;
    // Chill keeps one fixed cutoff, so it is set once here; the other styles move theirs on every
    // sample inside the lambda.
    if (m_style == eStyle::Chill) filter.SetCutoff(700.0f, 0.7f, static_cast<float>(rate));
    const double held = note.Length;
    const float velocity = note.Velocity;
    const eStyle style = m_style;
    Write(note, SoundingLength(note), out, [&](double t) {
        float value = 0.0f;
        switch (style) {
            case eStyle::Chill:
                value = sub.Sine() + filter.Process(0.35f * main.Triangle() + 0.2f * main.Saw()).Low;
                break;
            case eStyle::House:
                // Each note opens the filter to 1820 Hz and lets it close towards 220, which gives
                // the pluck. The sub sine is added after the filter, so the low end stays steady
                // meanwhile.
                filter.SetCutoff(static_cast<float>(220.0 + 1600.0 * std::exp(-t / 0.07)), 2.0f,
                                 static_cast<float>(rate));
                value = filter.Process(main.Saw()).Low + 0.5f * sub.Sine();
                break;
            case eStyle::DrumAndBass:
                // Two saws a little apart beat against each other; the sweep keeps the long notes moving.
                filter.SetCutoff(static_cast<float>(520.0 + 260.0 * std::sin(c_twoPi * 0.5 * t)), 1.2f,
                                 static_cast<float>(rate));
                value = filter.Process(0.5f * (main.Saw() + detuned.Saw())).Low + 0.7f * sub.Sine();
                break;
        }
        // Advancing comes after the value is read, so the first sample uses the start phases.
        main.Advance();
        detuned.Advance();
        sub.Advance();
        // Saturation comes before velocity and envelope, so the amount of distortion does not
        // change as the note fades.
        return velocity * Saturate(1.2f * value) * static_cast<float>(envelope.Level(t, held));
    });
}

void Instruments::ElectricPiano(const Note& note, std::vector<float>& out) const {
    // Two-operator FM: a bright attack that mellows as the modulation fades.
    const Envelope envelope = ElectricPianoEnvelope();
    const double frequency = PitchToFrequency(note.Pitch);
    const double held = note.Length;
    const float velocity = note.Velocity;
    Write(note, SoundingLength(note), out, [&](double t) {
        // The modulation depth sets the brightness. It starts at 1.65 for full velocity and
        // settles near 0.25, and a velocity of 0.5 scales it by 0.8, so softer notes are duller as
        // well as quieter.
        const double index = (1.4 * std::exp(-t / 0.3) + 0.25) * (0.6 + 0.4 * velocity);
        // The modulator runs at the carrier's own frequency, which keeps the added overtones at
        // whole multiples of the note.
        const double modulator = std::sin(c_twoPi * frequency * t);
        const double carrier = std::sin(c_twoPi * frequency * t + index * modulator);
        // A faint tone two octaves up that is gone almost at once, heard as the strike of the key.
        const double tine = 0.08 * std::sin(c_twoPi * frequency * 4.0 * t) * std::exp(-t / 0.08);
        const double tremolo = 1.0 + 0.07 * std::sin(c_twoPi * 4.2 * t);
        return velocity * static_cast<float>((carrier + tine) * tremolo * envelope.Level(t, held));
    });
}

void Instruments::Pad(const Note& note, std::uint32_t seed, std::vector<float>& out) const {
    const Envelope envelope = PadEnvelope(m_style);
    const double frequency = PitchToFrequency(note.Pitch);
    const double rate = m_sampleRate;
    // Different start phases keep the three saws from peaking together on the first sample, which
    // would make each pad note begin with the same hard edge.
    Oscillator low(PhaseFrom(seed, 0)), middle(PhaseFrom(seed, 1)), high(PhaseFrom(seed, 2));
    low.SetFrequency(frequency * Cents(-8.0), rate);
    middle.SetFrequency(frequency, rate);
    high.SetFrequency(frequency * Cents(8.0), rate);
    StateVariableFilter filter;
    const double cutoff = m_style == eStyle::DrumAndBass ? 1300.0 : 1800.0;
    const double held = note.Length;
    const float velocity = note.Velocity;
    Write(note, SoundingLength(note), out, [&](double t) {
        // The slow sweep takes five seconds and is timed from the note's start, so the notes of a
        // chord that begin together also sweep together.
        filter.SetCutoff(static_cast<float>(cutoff + 350.0 * std::sin(c_twoPi * 0.2 * t)), 0.8f,
                         static_cast<float>(rate));
        // A factor of 0.33 brings the sum of three saws back to about the level of one.
        const float value = filter.Process((low.Saw() + middle.Saw() + high.Saw()) * 0.33f).Low;
        low.Advance();
        middle.Advance();
        high.Advance();
        return velocity * value * static_cast<float>(envelope.Level(t, held));
    });
}

// The second oscillator is heard only in house and drum and bass. Chill plays the first alone and
// leaves the second without a frequency.
void Instruments::Lead(const Note& note, std::uint32_t seed, std::vector<float>& out) const {
    const Envelope envelope = LeadEnvelope(m_style);
    const double frequency = PitchToFrequency(note.Pitch);
    const double rate = m_sampleRate;
    Oscillator first(PhaseFrom(seed, 0)), second(PhaseFrom(seed, 1));
    StateVariableFilter filter;
    if (m_style == eStyle::Chill) filter.SetCutoff(2400.0f, 0.7f, static_cast<float>(rate));
    if (m_style == eStyle::DrumAndBass) filter.SetCutoff(3000.0f, 0.9f, static_cast<float>(rate));
    const double held = note.Length;
    const float velocity = note.Velocity;
    const eStyle style = m_style;
    Write(note, SoundingLength(note), out, [&](double t) {
        // Vibrato comes in only on held notes, after the attack.
        const double vibratoDepth = t > 0.18 ? std::min(1.0, (t - 0.18) / 0.2) : 0.0;
        float value = 0.0f;
        switch (style) {
            case eStyle::Chill: {
                // The exponent is in octaves, hence the division by 12: at full depth the pitch
                // swings 0.12 semitones either way, about 0.7%, five times a second.
                const double bend = std::pow(2.0, 0.12 * vibratoDepth * std::sin(c_twoPi * 5.0 * t) / 12.0);
                first.SetFrequency(frequency * bend, rate);
                value = filter.Process(0.5f * first.Square() + 0.6f * first.Triangle()).Low;
                break;
            }
            case eStyle::House:
                first.SetFrequency(frequency, rate);
                second.SetFrequency(frequency * Cents(5.0), rate);
                // Velocity also sets how far the filter opens: a full-velocity note starts at 4400
                // Hz, one at 0.5 starts at 2650, and both settle towards 900.
                filter.SetCutoff(static_cast<float>(900.0 + 3500.0 * velocity * std::exp(-t / 0.12)), 1.5f,
                                 static_cast<float>(rate));
                value = filter.Process(0.6f * first.Saw() + 0.4f * second.Square(0.3)).Low;
                break;
            case eStyle::DrumAndBass: {
                const double bend = std::pow(2.0, 0.1 * vibratoDepth * std::sin(c_twoPi * 5.5 * t) / 12.0);
                // Both saws take the same bend, so they stay 18 cents apart while the vibrato
                // moves them.
                first.SetFrequency(frequency * bend * Cents(-9.0), rate);
                second.SetFrequency(frequency * bend * Cents(9.0), rate);
                value = filter.Process(0.5f * (first.Saw() + second.Saw())).Low;
                break;
            }
        }
        // Advanced outside the switch for every style, once per sample and after the value is
        // read.
        first.Advance();
        second.Advance();
        return velocity * value * static_cast<float>(envelope.Level(t, held));
    });
}

}  // namespace kelno::composer
