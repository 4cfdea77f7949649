/*
 * Turns a song plan into a time-sorted list of notes. A first pass checks the plan and lays the
 * sections end to end in seconds; a second writes drums, bass, chords and lead for each section,
 * or one held chord for an ending, and places each note through its section's clock. One random
 * generator, seeded from the plan, serves hat velocities, motif making and melody velocities in
 * turn, so the order of the writing calls is part of what a seed yields. The last chord voicing
 * and the motifs of each register carry over from section to section, which ties later sections to
 * earlier ones.
 */
#include "composer/Composer.h"

#include "composer/SeededRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <tuple>

namespace kelno::composer {
namespace {

// Sixteen steps of a quarter beat make a bar of four beats. The writers below also use 4.0 beats
// per bar directly, so these two constants can't change alone.
constexpr int c_stepsPerBar = 16;
constexpr double c_beatsPerStep = 0.25;

// Inside a BarRhythm the beat counts from the start of the bar; MakeMotif shifts it when it joins
// two bars into a motif.
struct Hit {
    double Beat;    // from the start of the motif
    double Length;  // beats
};
using BarRhythm = std::vector<Hit>;

// Hits and Steps have the same length and share an index. No pitches are stored, so one motif can
// be placed again over other chords and around another centre.
struct Motif {
    std::vector<Hit> Hits;   // over two bars
    std::vector<int> Steps;  // scale steps from each note to the next; Steps[0] is unused
};

// One bar of a drum part: velocities on the sixteenth-note grid, 0 = silent.
using DrumBar = std::array<float, c_stepsPerBar>;

struct DrumGroove {
    DrumBar Kick{}, Snare{}, Clap{}, ClosedHat{}, OpenHat{};
};

// Steps must lie in 0 to 15, as the index is not checked. Hits may come in any order, and a step
// given twice keeps its last velocity.
DrumBar Steps(std::initializer_list<std::pair<int, float>> hits) {
    DrumBar bar{};
    for (const auto& [step, velocity] : hits) bar[static_cast<std::size_t>(step)] = velocity;
    return bar;
}

// Steps 0, 4, 8 and 12 fall on the beat and 2, 6, 10 and 14 halfway between; odd steps stay silent
// for the caller to fill.
DrumBar Eighths(float onBeat, float offBeat) {
    DrumBar bar{};
    for (int step = 0; step < c_stepsPerBar; step += 2)
        bar[static_cast<std::size_t>(step)] = step % 4 == 0 ? onBeat : offBeat;
    return bar;
}

// The groove of one bar; odd bars of a two-bar groove vary the kick.
DrumGroove Groove(eStyle style, int intensity, int bar) {
    // Every part starts silent, so a style sets only what sounds. Intensity 1 is a sparse groove
    // that leaves its case early, 2 is the full one, and 3 or more adds hits on top of it.
    DrumGroove g;
    const bool second = bar % 2 == 1;
    switch (style) {
        case eStyle::Chill:
            if (intensity == 1) {
                g.Kick = Steps({{0, 0.6f}});
                g.ClosedHat = Eighths(0.32f, 0.22f);
                g.Snare = Steps({{12, 0.3f}});
                break;
            }
            g.Kick = second ? Steps({{0, 1.0f}, {8, 0.6f}, {10, 0.9f}}) : Steps({{0, 1.0f}, {7, 0.6f}, {10, 0.85f}});
            g.Snare = Steps({{4, 0.9f}, {12, 0.9f}});
            g.ClosedHat = Eighths(0.5f, 0.32f);
            g.ClosedHat[15] = 0.22f;
            if (intensity >= 3) {
                g.Snare[7] = 0.18f;
                g.Snare[15] = 0.2f;
                g.OpenHat[14] = 0.3f;
            }
            break;
        case eStyle::House:
            g.Kick = Steps({{0, 1.0f}, {4, 1.0f}, {8, 1.0f}, {12, 1.0f}});
            if (intensity == 1) {
                g.Kick = Steps({{0, 0.85f}, {4, 0.85f}, {8, 0.85f}, {12, 0.85f}});
                g.ClosedHat = Steps({{2, 0.3f}, {6, 0.3f}, {10, 0.3f}, {14, 0.3f}});
                break;
            }
            g.Clap = Steps({{4, 0.85f}, {12, 0.85f}});
            g.OpenHat = Steps({{2, 0.45f}, {6, 0.45f}, {10, 0.45f}, {14, 0.45f}});
            // Closed hats take the odd steps here and the beats from intensity 3 on, which keeps
            // them off steps 2, 6, 10 and 14, where the open hat sounds.
            for (int step = 1; step < c_stepsPerBar; step += 2) g.ClosedHat[static_cast<std::size_t>(step)] = 0.18f;
            if (intensity >= 3) {
                for (int step = 0; step < c_stepsPerBar; step += 4) g.ClosedHat[static_cast<std::size_t>(step)] = 0.22f;
                g.Snare = second ? Steps({{15, 0.3f}}) : Steps({{12, 0.25f}});
            }
            break;
        case eStyle::DrumAndBass:
            if (intensity == 1) {
                g.Kick = Steps({{0, 0.7f}});
                g.ClosedHat = Eighths(0.35f, 0.25f);
                break;
            }
            g.Kick = second ? Steps({{0, 1.0f}, {2, 0.7f}, {10, 0.9f}}) : Steps({{0, 1.0f}, {10, 0.9f}});
            g.Snare = Steps({{4, 1.0f}, {12, 1.0f}, {7, 0.16f}, {14, 0.2f}});
            g.ClosedHat = Eighths(0.42f, 0.3f);
            if (intensity >= 3) {
                g.ClosedHat[3] = 0.18f;
                g.ClosedHat[11] = 0.18f;
                g.OpenHat[6] = 0.3f;
            }
            break;
    }
    return g;
}

// Each rhythm starts on beat 0 and fills its four beats without a gap, such as 1.5 + 0.5 + 1 + 1.
// MakeMotif picks by index, so a style needs at least one rhythm, and reordering a list changes
// what a seed picks.
std::vector<BarRhythm> LeadRhythms(eStyle style) {
    switch (style) {
        case eStyle::Chill:
            return {{{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
                    {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
                    {{0, 1}, {1, 0.5}, {1.5, 1.5}, {3, 0.5}, {3.5, 0.5}},
                    {{0, 0.75}, {0.75, 0.75}, {1.5, 0.5}, {2, 1.5}, {3.5, 0.5}},
                    {{0, 2}, {2, 0.5}, {2.5, 0.5}, {3, 1}}};
        case eStyle::House:
            return {{{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 1}, {2.5, 0.5}, {3, 1}},
                    {{0, 0.75}, {0.75, 0.75}, {1.5, 0.5}, {2, 0.5}, {2.5, 1}, {3.5, 0.5}},
                    {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 0.75}, {2.75, 0.75}, {3.5, 0.5}},
                    {{0, 0.5}, {0.5, 1}, {1.5, 0.5}, {2, 1}, {3, 0.5}, {3.5, 0.5}}};
        case eStyle::DrumAndBass:
            return {{{0, 1}, {1, 0.5}, {1.5, 1}, {2.5, 0.5}, {3, 1}},
                    {{0, 1.5}, {1.5, 1.5}, {3, 1}},
                    {{0, 0.5}, {0.5, 1}, {1.5, 0.5}, {2, 1.5}, {3.5, 0.5}},
                    {{0, 2}, {2, 1}, {3, 1}}};
    }
    return {};
}

// The last note is the longest, so the phrase comes to rest: 1 + 1 + 2 beats or 1 + 0.5 + 2.5,
// again a full bar.
BarRhythm CadenceRhythm(eStyle style) {
    if (style == eStyle::DrumAndBass) return {{0, 1}, {1, 1}, {2, 2}};
    return {{0, 1}, {1, 0.5}, {1.5, 2.5}};
}

// Good for one song: it refers to the plan, which must outlive it, and Write moves the finished
// song out of it.
class Writer {
public:
    explicit Writer(const SongPlan& plan) : m_plan(plan), m_random(plan.Seed) {}

    // All sections are checked and timed before a note is written. The bass looks ahead to the
    // next section's first chord, so that section's progression must already be known to hold one.
    Composition Write() {
        if (m_plan.Sections.empty()) throw std::invalid_argument("song plan \"" + m_plan.Name + "\" has no sections");
        // The range must span at least seven semitones: 60 to 67 passes, 60 to 66 throws. A high
        // below the low is refused by the same test.
        if (m_plan.LeadHigh - m_plan.LeadLow < 7)
            throw std::invalid_argument("song plan \"" + m_plan.Name + "\" gives the lead less than a fifth");
        m_song.Name = m_plan.Name;
        m_song.Title = m_plan.Title;
        m_song.Style = m_plan.Style;
        m_song.Seed = m_plan.Seed;
        double time = 0.0;
        for (const SectionPlan& part : m_plan.Sections) {
            // Written as a negated comparison so that a tempo that is not a number is refused too,
            // which a test for Bpm <= 0 would let through.
            if (!(part.Bpm > 0.0) || part.Bars < 1 || part.Progression.empty())
                throw std::invalid_argument("section \"" + part.Name + "\" needs a tempo, bars and chords");
            m_song.Sections.push_back({part.Name, time, part.Bpm, part.Bars});
            time = m_song.Sections.back().EndTime();
        }
        m_song.Length = time + m_plan.TailSeconds;

        for (std::size_t i = 0; i < m_plan.Sections.size(); ++i) {
            const SectionPlan& part = m_plan.Sections[i];
            // This reference stays valid while notes are written, because the second pass adds to
            // Notes and leaves Sections alone.
            const Section& section = m_song.Sections[i];
            // An ending replaces all other parts of its section, but the loop goes on, so it need
            // not be the last section.
            if (part.Ending) {
                WriteEnding(part, section);
                continue;
            }
            // Drums and melody both draw random numbers. Swapping these calls would give the same
            // seed other hats and another tune.
            WriteDrums(part, section, i);
            if (part.Bass) WriteBass(part, section, i);
            if (part.Chords) WriteChords(part, section);
            if (part.Lead == eLeadPart::Arpeggio) WriteArpeggio(part, section);
            if (part.Lead == eLeadPart::Melody) WriteMelody(part, section);
        }
        // Parts were written one after another, so their times interleave. A stable sort keeps
        // notes of equal time and voice in writing order, which leaves the tones of a chord from
        // low to high.
        std::stable_sort(m_song.Notes.begin(), m_song.Notes.end(), [](const Note& a, const Note& b) {
            return std::tie(a.Time, a.Voice) < std::tie(b.Time, b.Voice);
        });
        // A member is not moved by a plain return, so without the explicit move the whole song
        // would be copied.
        return std::move(m_song);
    }

private:
    // The progression repeats through the section: with four chords, bar 5 takes chord 1. It must
    // not be empty, which Write has checked.
    const Chord& ChordOf(const SectionPlan& part, int bar) const {
        return part.Progression[static_cast<std::size_t>(bar) % part.Progression.size()];
    }
    // The last bar of a section looks across to the first chord of the next one, an ending
    // included. The result is null only after the song's last bar.
    const Chord* NextChord(std::size_t sectionIndex, const SectionPlan& part, int bar) const {
        if (bar + 1 < part.Bars) return &ChordOf(part, bar + 1);
        if (sectionIndex + 1 < m_plan.Sections.size()) return &m_plan.Sections[sectionIndex + 1].Progression.front();
        return nullptr;
    }

    // Beats count from the start of the section and become seconds at that section's tempo. Drums
    // and effects pass pitch 0.
    void Add(eVoice voice, const Section& section, double beat, double beats, int pitch, float velocity) {
        m_song.Notes.push_back({voice, section.TimeAt(beat), beats * section.BeatLength(), pitch, velocity});
    }

    void WriteDrums(const SectionPlan& part, const Section& section, std::size_t sectionIndex) {
        const bool opensGroove = part.Drums >= 2 && sectionIndex > 0;
        if (opensGroove) Add(eVoice::Crash, section, 0, 4, 0, 0.7f);
        // Placed before the early return below, so a section without drums can still have a riser.
        // With eight bars it starts on beat 24 and its eight beats end with the section.
        if (part.Riser) Add(eVoice::Riser, section, (part.Bars - 2) * 4.0, 8, 0, 0.8f);
        if (part.Drums <= 0) return;
        for (int bar = 0; bar < part.Bars; ++bar) {
            DrumGroove g = Groove(m_plan.Style, part.Drums, bar);
            const bool fillBar = part.Fill && bar == part.Bars - 1;
            const bool rollBar = part.Riser && bar >= part.Bars - 2;
            if (fillBar || rollBar) {
                // A roll runs over the last two bars, eighths then sixteenths; a fill
                // is the last beat in sixteenths. Hats stop under both so the snare
                // carries the bar into the next section.
                const bool eighths = rollBar && bar == part.Bars - 2;
                // When the last bar is both roll and fill, the roll wins and starts at step 0
                // instead of 12.
                const int from = rollBar ? 0 : 12;
                const int stride = eighths ? 2 : 1;
                const float base = eighths ? 0.25f : 0.45f;
                for (int step = from; step < c_stepsPerBar; step += stride) {
                    // Rises to exactly 1 on step 15. In a fill, step 12 gives 1/4 and a velocity
                    // of 0.45 + 0.125 = 0.575, and step 15 reaches 0.95.
                    const float rise = static_cast<float>(step - from + 1) / static_cast<float>(c_stepsPerBar - from);
                    g.Snare[static_cast<std::size_t>(step)] = base + 0.5f * rise;
                    g.ClosedHat[static_cast<std::size_t>(step)] = 0.0f;
                    g.OpenHat[static_cast<std::size_t>(step)] = 0.0f;
                }
            }
            for (int step = 0; step < c_stepsPerBar; ++step) {
                const double beat = bar * 4.0 + step * c_beatsPerStep;
                const auto at = static_cast<std::size_t>(step);
                const std::pair<eVoice, float> hits[] = {{eVoice::Kick, g.Kick[at]},
                                                         {eVoice::Snare, g.Snare[at]},
                                                         {eVoice::Clap, g.Clap[at]},
                                                         {eVoice::ClosedHat, g.ClosedHat[at]},
                                                         {eVoice::OpenHat, g.OpenHat[at]}};
                for (const auto& [voice, velocity] : hits) {
                    // Silent steps leave before the draw below, so one number is used per sounding
                    // closed hat. Adding a hat to a groove therefore shifts every later draw,
                    // those of the melody included.
                    if (velocity <= 0.0f) continue;
                    // A little spread in the hats keeps the loop from sounding stamped.
                    const float humanized = voice == eVoice::ClosedHat
                                                ? velocity * static_cast<float>(0.9 + 0.2 * m_random.Uniform())
                                                : velocity;
                    Add(voice, section, beat, c_beatsPerStep, 0, humanized);
                }
            }
        }
    }

    void WriteBass(const SectionPlan& part, const Section& section, std::size_t sectionIndex) {
        const Key& key = m_plan.SongKey;
        for (int bar = 0; bar < part.Bars; ++bar) {
            const Chord& chord = ChordOf(part, bar);
            // Roots are taken near pitch 40 in each bar, so the line moves to a close octave of
            // the next root rather than following the chord's own height.
            const int root = key.ChordRootNear(chord, 40);
            const double b = bar * 4.0;
            switch (m_plan.Style) {
                case eStyle::Chill: {
                    const Chord* next = NextChord(sectionIndex, part, bar);
                    // After the last bar of the song there is no chord to lead to, so the bar's
                    // own root stands in as the target.
                    const int target = next ? key.ChordRootNear(*next, 40) : root;
                    // Approach the next chord's root from the scale tone next to it.
                    const std::vector<int> tones = key.ScaleTones(target - 3, target + 3);
                    // The sign test picks the side the line comes from. From root 40 to target 45,
                    // a tone must lie at or below 45 and within two semitones, so among 43, 45, 47
                    // and 48 it is 43. If the root stays the same both sides pass and the last
                    // match wins; if no tone fits, the target itself is played.
                    int approach = target;
                    for (int tone : tones)
                        if (tone != target && std::abs(tone - target) <= 2 && (tone - target) * (target - root) <= 0)
                            approach = tone;
                    Add(eVoice::Bass, section, b, 1.4, root, 0.9f);
                    Add(eVoice::Bass, section, b + 1.5, 0.45, root, 0.6f);
                    Add(eVoice::Bass, section, b + 2.5, 0.45, root + 12, 0.55f);
                    Add(eVoice::Bass, section, b + 3, 0.45, root + 7, 0.7f);
                    Add(eVoice::Bass, section, b + 3.5, 0.45, approach, 0.65f);
                    break;
                }
                case eStyle::House:
                    // The bass sounds half a beat after each kick and stops before the next one.
                    // The fourth note jumps an octave, a little softer, to lead into the new bar.
                    for (int beat = 0; beat < 4; ++beat)
                        Add(eVoice::Bass, section, b + beat + 0.5, 0.35, beat == 3 ? root + 12 : root,
                            beat == 3 ? 0.7f : 0.85f);
                    break;
                case eStyle::DrumAndBass:
                    Add(eVoice::Bass, section, b, 1.9, root, 0.9f);
                    Add(eVoice::Bass, section, b + 2.5, 0.45, root, 0.7f);
                    Add(eVoice::Bass, section, b + 3, 0.9, root + 12, 0.6f);
                    break;
            }
        }
    }

    // The chord's tones stacked from an inversion, as close as can be to the last voicing.
    std::vector<int> Voice(const Chord& chord) {
        // Tries each inversion in five octaves, drops those outside pitches 50 to 76 and keeps the
        // one with the lowest score.
        const Key& key = m_plan.SongKey;
        std::vector<int> intervals = chord.Intervals;
        // A larger chord keeps its lowest four intervals, which bounds the number of voices.
        if (intervals.size() > 4) intervals.resize(4);
        std::vector<int> best;
        double bestScore = 0.0;
        const int rootPitch = key.Root + chord.Root;
        for (std::size_t inversion = 0; inversion < intervals.size(); ++inversion) {
            for (int octave = -2; octave <= 2; ++octave) {
                std::vector<int> voicing;
                for (std::size_t k = 0; k < intervals.size(); ++k) {
                    const std::size_t index = (inversion + k) % intervals.size();
                    // Tones that wrapped round past the top interval are lifted above the previous
                    // one. For 0, 4, 7 on root 60, the first inversion gives 64, 67, then 60
                    // raised to 72.
                    int pitch = rootPitch + intervals[index] + 12 * octave;
                    while (!voicing.empty() && pitch <= voicing.back()) pitch += 12;
                    voicing.push_back(pitch);
                }
                if (voicing.front() < 50 || voicing.back() > 76) continue;
                double score = 0.0;
                // With equal note counts the score is the total movement in semitones: from 60 64
                // 67 to 60 65 69 costs 3, to 65 69 72 costs 15. The first chord, or a change in
                // the number of notes, is scored by how far its mean lies from 62. All candidates
                // of one call have the same size, so the two scales are not mixed.
                if (m_lastVoicing.size() == voicing.size()) {
                    for (std::size_t k = 0; k < voicing.size(); ++k) score += std::abs(voicing[k] - m_lastVoicing[k]);
                } else {
                    double mean = 0.0;
                    for (int pitch : voicing) mean += pitch;
                    score = std::abs(mean / static_cast<double>(voicing.size()) - 62.0) * 2.0;
                }
                // Strictly lower, so a tie keeps the candidate found first.
                if (best.empty() || score < bestScore) {
                    best = voicing;
                    bestScore = score;
                }
            }
        }
        // If nothing fits the range this is empty: the bar gets no chord notes and the next chord
        // starts afresh from the mean.
        m_lastVoicing = best;
        return best;
    }

    void WriteChords(const SectionPlan& part, const Section& section) {
        for (int bar = 0; bar < part.Bars; ++bar) {
            // Called once per bar in playing order, because each voicing is measured against the
            // one before. A repeated chord keeps its voicing, since staying put scores 0.
            const std::vector<int> voicing = Voice(ChordOf(part, bar));
            const double b = bar * 4.0;
            for (int pitch : voicing) {
                if (m_plan.Style == eStyle::Chill) {
                    Add(eVoice::Chords, section, b, 2.4, pitch, 0.7f);
                    Add(eVoice::Chords, section, b + 2.5, 1.45, pitch, 0.5f);
                } else {
                    Add(eVoice::Chords, section, b, 4.0, pitch, 0.65f);
                }
            }
        }
    }

    int RegisterCenter(int registerIndex) const {
        static constexpr double c_centers[] = {0.25, 0.5, 0.75};
        // Registers outside 0 to 2 use the nearest valid one. For a lead range of 60 to 84 the
        // centres are 66, 72 and 78.
        const int clamped = std::clamp(registerIndex, 0, 2);
        return m_plan.LeadLow + static_cast<int>(std::lround((m_plan.LeadHigh - m_plan.LeadLow) * c_centers[clamped]));
    }

    void WriteArpeggio(const SectionPlan& part, const Section& section) {
        const Key& key = m_plan.SongKey;
        const int center = RegisterCenter(part.Register);
        for (int bar = 0; bar < part.Bars; ++bar) {
            const int low = std::max(m_plan.LeadLow, center - 6);
            const int high = std::min(m_plan.LeadHigh, center + 7);
            std::vector<int> tones = key.ChordTones(ChordOf(part, bar), low, high);
            // A window cut short by the edge of the lead range may hold too few chord tones, so
            // the whole range is used instead.
            if (tones.size() < 3) tones = key.ChordTones(ChordOf(part, bar), m_plan.LeadLow, m_plan.LeadHigh);
            // Up on even bars, down on odd ones; with three tones the line turns
            // back on the fourth beat rather than jumping.
            static constexpr std::array<std::array<std::size_t, 4>, 4> c_patterns{
                {{0, 1, 2, 3}, {3, 2, 1, 0}, {0, 1, 2, 1}, {2, 1, 0, 1}}};
            // Rows 0 and 1 need four tones, rows 2 and 3 three. Bar 3 with three tones takes row 2
            // + 1 = 3, which plays 2, 1, 0, 1.
            const std::size_t pattern = (tones.size() >= 4 ? 0 : 2) + static_cast<std::size_t>(bar % 2);
            for (int beat = 0; beat < 4; ++beat) {
                // The remainder matters when even the full range gives fewer than three tones:
                // with two, the row 0, 1, 2, 1 becomes 0, 1, 0, 1. At least one tone is needed.
                const std::size_t index = c_patterns[pattern][static_cast<std::size_t>(beat)] % tones.size();
                Add(eVoice::Lead, section, bar * 4.0 + beat, 0.9, tones[index], beat == 0 ? 0.6f : 0.5f);
            }
        }
    }

    // A cadence motif draws a rhythm for its first bar only; its second bar has the fixed closing
    // rhythm.
    Motif MakeMotif(bool cadence) {
        const std::vector<BarRhythm> rhythms = LeadRhythms(m_plan.Style);
        Motif motif;
        for (int bar = 0; bar < 2; ++bar) {
            const BarRhythm& rhythm =
                cadence && bar == 1
                    ? CadenceRhythm(m_plan.Style)
                    : rhythms[static_cast<std::size_t>(m_random.Range(0, static_cast<int>(rhythms.size())))];
            for (const Hit& hit : rhythm) motif.Hits.push_back({hit.Beat + 4.0 * bar, hit.Length});
        }
        int direction = m_random.Chance(0.5) ? 1 : -1;
        int run = 0;
        // Fills the slot of the first note, which has no note before it, so that Steps and Hits
        // keep a common index.
        motif.Steps.push_back(0);
        for (std::size_t i = 1; i < motif.Hits.size(); ++i) {
            // The bands are 0.08 wide for a repeated note, 0.42 for one scale step onward, 0.3 for
            // two, 0.1 for one step back and 0.1 for a leap of three.
            const double r = m_random.Uniform();
            int step;
            if (r < 0.08)
                step = 0;
            else if (r < 0.5)
                step = direction;
            else if (r < 0.8)
                step = 2 * direction;
            else if (r < 0.9)
                step = -direction;
            else
                step = 3 * direction;
            motif.Steps.push_back(step);
            // Counts intervals since the last turn, with repeats and backward steps included. A
            // leap turns at once without a draw; otherwise a turn can come from the fourth
            // interval on.
            ++run;
            // A leap turns the line back, and so does a long run one way.
            if (std::abs(step) >= 3 || (run >= 4 && m_random.Chance(0.6))) {
                direction = -direction;
                run = 0;
            }
        }
        return motif;
    }

    // The motifs of one register: A, B, A, then a cadence. Made the first time
    // a section in that register plays; later sections repeat them.
    const std::vector<Motif>& MotifsFor(int registerIndex) {
        // Returned references stay valid when other registers are added later, because a map does
        // not move its elements.
        auto found = m_motifs.find(registerIndex);
        if (found != m_motifs.end()) return found->second;
        // A braced list is evaluated from left to right, so the three motifs use the random
        // numbers in a fixed order.
        std::vector<Motif> motifs{MakeMotif(false), MakeMotif(false), MakeMotif(true)};
        return m_motifs.emplace(registerIndex, std::move(motifs)).first->second;
    }

    int StepInScale(int pitch, int steps) const {
        // The scale reaches an octave past the lead range on both sides so that a step can leave
        // the range and PlaceMotif can notice it. Beyond that the index is clamped to the end
        // tones.
        const std::vector<int> tones = m_plan.SongKey.ScaleTones(m_plan.LeadLow - 12, m_plan.LeadHigh + 12);
        // A pitch outside the scale is first moved to its nearest tone, and the steps count from
        // there.
        const int nearest = NearestTone(tones, pitch);
        auto it = std::find(tones.begin(), tones.end(), nearest);
        const auto index =
            std::clamp<std::ptrdiff_t>((it - tones.begin()) + steps, 0, static_cast<std::ptrdiff_t>(tones.size()) - 1);
        return tones[static_cast<std::size_t>(index)];
    }

    void PlaceMotif(const SectionPlan& part, const Section& section, int firstBar, const Motif& motif, int center,
                    bool cadence) {
        const Key& key = m_plan.SongKey;
        const int low = m_plan.LeadLow;
        const int high = m_plan.LeadHigh;
        int pitch = 0;
        int repeats = 0;
        for (std::size_t i = 0; i < motif.Hits.size(); ++i) {
            const Hit& hit = motif.Hits[i];
            // Truncation gives the bar within the motif: beat 5.5 lies in bar 1. Each note is thus
            // fitted to the chord of its own bar, not to that of the motif's start.
            const int bar = firstBar + static_cast<int>(hit.Beat / 4.0);
            // In a section with an odd number of bars the last motif is cut after its first bar.
            if (bar >= part.Bars) break;
            const Chord& chord = ChordOf(part, bar);
            const std::vector<int> chordTones = key.ChordTones(chord, low, high);
            int next;
            if (i == 0) {
                next = NearestTone(chordTones, center);
            } else {
                // A step that would leave the lead range is mirrored, so the line bounces off the
                // edge.
                next = StepInScale(pitch, motif.Steps[i]);
                if (next > high || next < low) next = StepInScale(pitch, -motif.Steps[i]);
            }
            // Pull a line that drifted far from its register back towards it.
            if (std::abs(next - center) > 7) next = StepInScale(next, next > center ? -2 : 2);
            // Two equal notes in a row are allowed; a third is moved one scale step towards the
            // centre. The chord snap below can still bring it back.
            if (next == pitch && repeats >= 1) next = StepInScale(next, next >= center ? -1 : 1);
            // Strong beats carry the harmony: they land on a tone of the bar's chord.
            const bool strong = std::fmod(std::fmod(hit.Beat, 4.0), 2.0) == 0.0;
            if (strong) next = NearestTone(chordTones, next);
            repeats = next == pitch ? repeats + 1 : 0;
            const bool last = i + 1 == motif.Hits.size();
            if (cadence && last) {
                // A chord tone that is its own nearest root is a root, in whichever octave, so the
                // phrase closes on the chord's root. If the range holds none, another chord tone
                // serves.
                std::vector<int> roots;
                for (int tone : chordTones)
                    if (key.ChordRootNear(chord, tone) == tone) roots.push_back(tone);
                next = NearestTone(roots.empty() ? chordTones : roots, next);
            }
            // The corrections above can step past the range, so this comes after them all.
            if (next < low || next > high) next = NearestTone(key.ScaleTones(low, high), next);
            // The next step starts from the corrected note, so the tune follows the motif's shape
            // and not its exact intervals.
            pitch = next;
            const float accent = strong ? 0.9f : 0.75f;
            const float velocity = accent * static_cast<float>(0.94 + 0.12 * m_random.Uniform());
            // Rhythms have no rests, so the slightly shortened length is what separates one note
            // from the next.
            Add(eVoice::Lead, section, firstBar * 4.0 + hit.Beat, hit.Length * 0.95, pitch, velocity);
        }
    }

    void WriteMelody(const SectionPlan& part, const Section& section) {
        const std::vector<Motif>& motifs = MotifsFor(part.Register);
        const int center = RegisterCenter(part.Register);
        // Rounded up, so five bars make three pairs, the last of them half used.
        const int pairs = (part.Bars + 1) / 2;
        for (int pair = 0; pair < pairs; ++pair) {
            const int inPhrase = pair % 4;
            // The last pair closes the section even in mid-phrase: six bars play A, B and the
            // cadence.
            const bool cadence = inPhrase == 3 || pair == pairs - 1;
            const Motif& motif = cadence ? motifs[2] : motifs[static_cast<std::size_t>(inPhrase == 1 ? 1 : 0)];
            // Shifts the centre in semitones so the phrase starts low, answers high and then
            // settles: around 72 the four pairs aim at 67, 77, 70 and 74.
            const int lift = inPhrase == 0 ? -5 : (inPhrase == 1 ? 5 : (inPhrase == 2 ? -2 : 2));
            PlaceMotif(part, section, pair * 2, motif, center + lift, cadence);
        }
    }

    void WriteEnding(const SectionPlan& part, const Section& section) {
        const Key& key = m_plan.SongKey;
        // Only the first chord is used, held for the full length of the section, whatever else the
        // progression holds.
        const Chord& chord = part.Progression.front();
        const double beats = part.Bars * 4.0;
        Add(eVoice::Kick, section, 0, 1, 0, 1.0f);
        Add(eVoice::Crash, section, 0, beats, 0, 0.8f);
        Add(eVoice::Bass, section, 0, beats, key.ChordRootNear(chord, 40), 0.85f);
        // Voiced from the last chord played, so the final one follows on as smoothly as any other.
        for (int pitch : Voice(chord)) Add(eVoice::Chords, section, 0, beats, pitch, 0.6f);
        // A chord with the single interval 0 yields just the roots in the lead range; the melody
        // ends on the one nearest the middle.
        const std::vector<int> roots = key.ChordTones(Chord{chord.Root, {0}}, m_plan.LeadLow, m_plan.LeadHigh);
        Add(eVoice::Lead, section, 0, beats, NearestTone(roots, RegisterCenter(1)), 0.8f);
    }

    const SongPlan& m_plan;
    SeededRandom m_random;
    Composition m_song;
    // Empty until the first chord is voiced; sections without chords leave it as it was.
    std::vector<int> m_lastVoicing;
    std::map<int, std::vector<Motif>> m_motifs;
};

}  // namespace

// Each call builds a new Writer, so no voicing, motif or random state passes from one song to the
// next.
Composition Composer::Compose(const SongPlan& plan) { return Writer(plan).Write(); }

}  // namespace kelno::composer
