#include "analysis/TempoMap.h"

#include "analysis/SegmentsPlanner.h"

#include <algorithm>
#include <cmath>

namespace kelno::analysis {
namespace {

constexpr double c_windowSeconds = 8.0;  // of each local tempo estimate
constexpr double c_stepSeconds = 2.0;    // between local estimates
constexpr int c_combMultiples = 3;       // a period's salience counts its first multiples
// How empty (-1 … 1, see Shift) the half-way points of a beat grid may be
// before the grid is taken for the subdivision: at the beat the corpus songs
// measure -0.42 or more, at twice the beat -0.58 or less, and a dembow groove
// (its snares on sixteenths between the eighths) -0.495 at twice its beat.
constexpr double c_subdivided = -0.46;
// A pulse with nothing at all half-way (-1 is silence there), whose beats the
// grid twice as slow cannot tell from its half-way points (see Accent): every
// sound of the song sits on that pulse, and it is the beat. In the composer's
// songs the pulse twice as fast as the beat always holds something half-way
// (-0.94 or more), and where it comes near (-0.85 or less) the beats stand out
// by 0.2 or more; click tracks measure -1.0 and 0.09 or less.
constexpr double c_nothingBetween = -0.97;
constexpr double c_unaccented = 0.2;
constexpr int c_soundHops = 3;            // see ShiftOfSums
// See ChoosePhase: a phase has a backbeat where Backbeat measures
// c_backbeat or more and c_backbeatMargin above the other phase (on the beat,
// the corpus songs with claps or snares on 2 and 4 measure 0.33 or more, at
// least 0.25 above the off-beat). Kicks decide where their Shift between the
// phases passes c_lowDecides, and outweigh any backbeat past c_lowDominates
// (the corpus songs measure 0.27 or less).
constexpr double c_backbeat = 0.3;
constexpr double c_backbeatMargin = 0.15;
constexpr double c_lowDecides = 0.15;
constexpr double c_lowDominates = 0.5;
constexpr double c_quarterGain = 1.1;  // see ChoosePhase
constexpr double c_asWellOnPeaks = 0.9;  // see ChooseLevel
// See ChooseLevel: the pulse half as fast as a beat has its half-way points
// at -0.9 or more in the corpus songs and -0.4 or more in real songs, at least
// -1.1 at twice the beat; an even pulse's half pulse measures -0.32 or more
// in real songs with no more than +0.03 in the low band, where the composer's
// slow songs, whose bass plays on the "and", measure +0.2 or more.
constexpr double c_alternating = -1.0;
constexpr double c_evenHalves = -0.37;
constexpr double c_lowOnTheAnd = 0.1;
// A pulse whose beats alternate kick and snare (see KickAndSnare) by 0.36 or
// more is a rock beat's; pulses twice as fast as the beat measure 0.27 or less.
constexpr double c_kickAndSnare = 0.33;
constexpr double c_soundsThere = 0.5;  // see KickAndSnare
constexpr double c_slowestBackbeat = 80.0;  // bpm: see ChooseLevel
constexpr double c_slowestBallad = 60.0;     // bpm: see ChooseLevel
constexpr double c_drumsOnBeats = -0.5;  // see ChooseLevel: kicks and snares this much more on the beats than between
constexpr double c_steadyKicks = 0.1;  // see KickAndSnare: kicks this even between two beats are on both
constexpr double c_everyOther = 0.5;
constexpr double c_fastestTapped = 192.0;  // bpm: faster pulses are heard at half their tempo
// bpm: an even pulse (see ChooseLevel) is the beat within the band where
// listeners tap it; a slow song's pulse twice as fast, just as even, is not.
constexpr double c_evenFastest = 180.0;
constexpr double c_slowerFamily = 1.1;   // see ChooseFamily
// See ChooseFamily: a faster relative the drums follow this much worse than
// the seed (DrumsGather) is not the beat: the real songs' 5:4, 4:3 and 3:2
// readings measure 0.97 or more, a clave rhythm's 5:4 over its beat 0.81.
constexpr double c_drumsAllow = 0.92;
// A stretch apart from the song's tempo becomes a section of its own only
// where the song's grid explains less than c_explained of its beats (against
// its own grid at the same octave), the song's pulse fades below
// c_pulseGoesOn of its contrast elsewhere (a riff accenting every fifth
// eighth keeps the song's pulse under it: 0.6 or more in real songs; a real
// change of tempo leaves 0.3 or less), and it lasts c_shortestChange
// seconds (real songs' passing accents last 12 s or less, the corpus's
// changes 16 s or more).
constexpr double c_explained = 0.9;
constexpr double c_pulseGoesOn = 0.45;
constexpr double c_shortestChange = 14.0;
constexpr std::size_t c_changeWindows = 3;  // local estimates a change of tempo lasts at least
constexpr double c_sameTempo = 0.01;  // fitted periods this close, after octave folding, are one tempo
// See FollowPhase: real songs' grids stray from the onsets by 36 ms or less
// in passing, over two windows at most; a moved beat leaves them 40 ms or
// more off for 12 s or more, where the onsets sit many times better.
constexpr double c_followWindow = 8.0;  // seconds
constexpr double c_followStep = 4.0;
constexpr double c_drift = 0.035;
constexpr double c_driftGain = 1.5;
constexpr std::size_t c_driftWindows = 3;
constexpr int c_gatherPhases = 24;  // phases Gathered tries within half a beat
// See FindChanges: a stretch whose own pulse gathers the drums' hits
// (DrumsGather) c_gathers times better than the song's grid does is played
// at its own tempo, whatever else keeps the song's pulse going: a real
// song's middle part in 4:3 to its tempo measures 1.5, where triplet hats
// over a steady beat, riffs against it and passing accents measure 1.22 or
// less.
constexpr double c_gathers = 1.35;
// See FitGrid: tried periods drift apart by a quarter of a beat at most over
// the stretch fitted.
constexpr double c_coarseDrift = 0.25;
// A level chosen twice or half as fast as the grid fitted (see ChooseLevel)
// is fitted again within this ratio: the whole-song fit at half the tempo
// of a song that quickens in places can leave the double 1.2 % off.
constexpr double c_levelSpread = 0.015;
constexpr double c_bpmStep = 0.25;  // of the tempi Salience weighs
const std::size_t c_tempi =
    static_cast<std::size_t>(std::lround((TempoMap::c_maximumBpm - TempoMap::c_minimumBpm) / c_bpmStep)) + 1;
double BpmAt(std::size_t index) { return TempoMap::c_minimumBpm + c_bpmStep * static_cast<double>(index); }

// The envelope's peaks alone: less its running mean over about a quarter
// second and floored at 0, so steady noise and sustained sound weigh nothing.
std::vector<float> Emphasize(const std::vector<float>& values, double hop) {
    const auto radius = static_cast<std::size_t>(std::max(1.0, std::round(0.125 / hop)));
    std::vector<double> prefix(values.size() + 1, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i) prefix[i + 1] = prefix[i] + values[i];
    std::vector<float> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t from = i > radius ? i - radius : 0;
        const std::size_t to = std::min(values.size(), i + radius + 1);
        const double mean = (prefix[to] - prefix[from]) / static_cast<double>(to - from);
        out[i] = static_cast<float>(std::max(0.0, values[i] - mean));
    }
    return out;
}

float Read(const std::vector<float>& e, double hop, double seconds) {
    const double position = seconds / hop;
    if (position < 0.0) return 0.0f;
    const auto index = static_cast<std::size_t>(position);
    if (index + 1 >= e.size()) return index < e.size() ? e[index] : 0.0f;
    const auto fraction = static_cast<float>(position - static_cast<double>(index));
    return e[index] + (e[index + 1] - e[index]) * fraction;
}

// How well every tempo of c_minimumBpm … c_maximumBpm (steps of c_bpmStep)
// fits hops [from, to): the envelope's autocorrelation at the tempo's first
// multiples, with a mild preference for moderate tempi. All zero when the
// stretch has no peaks.
std::vector<double> Salience(const std::vector<float>& e, double hop, std::size_t from, std::size_t to) {
    std::vector<double> salience(c_tempi, 0.0);
    const double longest = 60.0 / TempoMap::c_minimumBpm;
    const auto maxLag = static_cast<std::size_t>(std::ceil(longest * c_combMultiples / hop)) + 2;
    if (to <= from + maxLag) return salience;
    std::vector<double> r(maxLag + 1, 0.0);
    double energy = 0.0;
    for (std::size_t i = from; i < to; ++i) energy += static_cast<double>(e[i]) * e[i];
    if (energy <= 0.0) return salience;
    for (std::size_t lag = 1; lag <= maxLag; ++lag) {
        double sum = 0.0;
        for (std::size_t i = from; i + lag < to; ++i) sum += static_cast<double>(e[i]) * e[i + lag];
        r[lag] = sum / static_cast<double>(to - from - lag);
    }
    auto at = [&](double lag) {
        const auto index = static_cast<std::size_t>(lag);
        if (index + 1 > maxLag) return 0.0;
        const double fraction = lag - static_cast<double>(index);
        return r[index] + (r[index + 1] - r[index]) * fraction;
    };
    for (std::size_t i = 0; i < c_tempi; ++i) {
        const double bpm = BpmAt(i);
        const double lag = 60.0 / bpm / hop;
        double score = 0.0;
        for (int k = 1; k <= c_combMultiples; ++k) score += at(lag * k);
        const double octaves = std::log2(bpm / 115.0);
        salience[i] = std::max(0.0, score * std::exp(-0.5 * octaves * octaves));
    }
    return salience;
}

// The most salient beat period (seconds) of a salience curve, 0 when it has none.
double BestPeriod(const std::vector<double>& salience) {
    const auto best = std::max_element(salience.begin(), salience.end());
    return *best > 0.0 ? 60.0 / BpmAt(static_cast<std::size_t>(best - salience.begin())) : 0.0;
}

struct GridFit {
    double Period = 0.0;
    double Phase = 0.0;  // a beat's time
    double Score = 0.0;  // mean envelope on the beats
};

// The first beat at or after `from` of the grid `period` apart through `phase`.
double FirstBeat(double period, double phase, double from) {
    return phase + std::ceil((from - phase) / period) * period;
}

// The envelope summed over a grid's beats in [from, to), and their number.
struct BeatSum {
    double Sum = 0.0;
    int Count = 0;
};
BeatSum SumOnGrid(const std::vector<float>& e, double hop, double from, double to, double period, double phase) {
    BeatSum total;
    for (double t = FirstBeat(period, phase, from); t < to; t += period, ++total.Count) total.Sum += Read(e, hop, t);
    return total;
}

// The envelope's mean over a grid's beats in [from, to).
double GridScore(const std::vector<float>& e, double hop, double from, double to, double period, double phase) {
    const BeatSum total = SumOnGrid(e, hop, from, to, period, phase);
    return total.Count > 0 ? total.Sum / total.Count : 0.0;
}

// The period within `spread` (a ratio) of `period` and the phase whose beats
// over [from, to) sit best on the envelope's peaks: coarse, then fine.
GridFit FitGrid(const std::vector<float>& e, double hop, double from, double to, double period, double spread,
                double phaseHint = NAN) {
    GridFit best;
    auto search = [&](double low, double high, int periodSteps, double phaseStep, double phaseFrom, double phaseTo) {
        for (int i = 0; i <= periodSteps; ++i) {
            const double p = low + (high - low) * i / std::max(1, periodSteps);
            const double start = std::isnan(phaseFrom) ? from : phaseFrom;
            const double stop = std::isnan(phaseTo) ? from + p : phaseTo;
            for (double phase = start; phase < stop; phase += phaseStep) {
                const double score = GridScore(e, hop, from, to, p, phase);
                if (score > best.Score) best = {p, phase, score};
            }
        }
    };
    // Periods close enough that neighbours drift apart by at most
    // c_coarseDrift of a beat over the stretch: over a long song a coarser
    // step can pass by the tempo it plays at.
    const double beats = std::max(1.0, (to - from) / period);
    const int steps = static_cast<int>(std::clamp(std::ceil(2.0 * spread * beats / c_coarseDrift), 40.0, 400.0));
    if (std::isnan(phaseHint))
        search(period * (1.0 - spread), period * (1.0 + spread), steps, hop, NAN, NAN);
    else  // near a known beat: a tenth of a beat either way
        search(period * (1.0 - spread), period * (1.0 + spread), steps, hop, phaseHint - 0.1 * period,
               phaseHint + 0.1 * period);
    if (best.Period <= 0.0) return {period, from, 0.0};
    const GridFit coarse = best;
    const double step = 2.0 * period * spread / steps;
    search(coarse.Period - step, coarse.Period + step, 20, hop / 8.0, coarse.Phase - 2.0 * hop,
           coarse.Phase + 2.0 * hop);
    return best;
}

// The largest emphasized value within a hop and a half of a time.
float Peak(const std::vector<float>& e, double hop, double seconds) {
    float peak = 0.0f;
    for (double d = -1.5; d <= 1.5; d += 0.5) peak = std::max(peak, Read(e, hop, seconds + d * hop));
    return peak;
}

// How much more a band peaks half a beat after the grid's beats than on them, -1 … 1.
double Shift(const std::vector<float>& band, double hop, double from, double to, double period, double phase) {
    double on = 0.0, between = 0.0;
    const double first = FirstBeat(period, phase, from);
    for (double t = first; t + 0.5 * period < to; t += period) {
        on += Peak(band, hop, t);
        between += Peak(band, hop, t + 0.5 * period);
    }
    return on + between > 0.0 ? (between - on) / (between + on) : 0.0;
}

// As Shift, but with the whole of each sound: a band summed over 35 ms around
// the beats and the half-way points. A sound's peak depends on where it falls
// within a hop, so equal sounds whose beat is an odd number of half hops long
// would show alternately strong and weak peaks.
double ShiftOfSums(const std::vector<float>& band, double hop, double from, double to, double period, double phase) {
    double on = 0.0, between = 0.0;
    const double first = FirstBeat(period, phase, from);
    for (double t = first; t + 0.5 * period < to; t += period)
        for (int d = -c_soundHops; d <= c_soundHops; ++d) {
            on += Read(band, hop, t + d * hop);
            between += Read(band, hop, t + 0.5 * period + d * hop);
        }
    return on + between > 0.0 ? (between - on) / (between + on) : 0.0;
}

// How strongly a grid's beats alternate as a backbeat does, 0 … 1: snares or
// claps on every other beat, and the kicks, if they alternate too, on the
// beats between. On the beat a backbeat makes it large; half a beat off, the
// off-beats hold the same sounds, or a kick on some "and" alternates the low
// and the snares' band together, which is no backbeat.
double Backbeat(const OnsetEnvelope& envelope, double from, double to, double period, double phase) {
    const double hop = envelope.HopSeconds;
    double mid[2] = {0.0, 0.0}, low[2] = {0.0, 0.0};
    int k = 0;
    for (double t = FirstBeat(period, phase, from); t < to; t += period, ++k)
        for (int d = -c_soundHops; d <= c_soundHops; ++d) {
            mid[k % 2] += Read(envelope.MidFlux, hop, t + d * hop);
            low[k % 2] += Read(envelope.LowFlux, hop, t + d * hop);
        }
    const double midAlternation = mid[0] + mid[1] > 0.0 ? (mid[0] - mid[1]) / (mid[0] + mid[1]) : 0.0;
    const double lowAlternation = low[0] + low[1] > 0.0 ? (low[0] - low[1]) / (low[0] + low[1]) : 0.0;
    if (midAlternation * lowAlternation <= 0.0) return std::fabs(midAlternation);
    return std::max(0.0, std::fabs(midAlternation) - std::fabs(lowAlternation));
}

// A grid's mean over its beats of each whole sound (the envelope summed over
// c_soundHops either side): unlike a peak, it does not depend on where a sound
// falls within a hop, which would let a slower grid pick the beats that
// happened to peak highest.
double SoundScore(const std::vector<float>& e, double hop, double from, double to, const GridFit& grid) {
    double sum = 0.0;
    int count = 0;
    for (double t = FirstBeat(grid.Period, grid.Phase, from); t < to;
         t += grid.Period, ++count)
        for (int d = -c_soundHops; d <= c_soundHops; ++d) sum += Read(e, hop, t + d * hop);
    return count > 0 ? sum / count : 0.0;
}

// Of the two phases half a beat apart, the beat is the one where the low end
// is hit clearly hardest (kicks); else the one with the backbeat (snares or
// claps on every other beat, see Backbeat) where one phase clearly has it;
// else the one where the low end is hit harder, a bass on the "and" hitting
// softer than a kick. Otherwise the grid stays where the envelope's
// peaks put it. Hats decide nothing: they play on the beat as often as between.
GridFit ChoosePhase(const OnsetEnvelope& envelope, const std::vector<float>& e, double from, double to, GridFit fit) {
    const double hop = envelope.HopSeconds;
    const double on = Backbeat(envelope, from, to, fit.Period, fit.Phase);
    const double off = Backbeat(envelope, from, to, fit.Period, fit.Phase + 0.5 * fit.Period);
    const double low = ShiftOfSums(envelope.LowFlux, hop, from, to, fit.Period, fit.Phase);
    const bool backbeat = std::max(on, off) > c_backbeat && std::fabs(on - off) > c_backbeatMargin;
    const bool move = std::fabs(low) > c_lowDominates ? low > 0.0 : backbeat ? off > on : low > c_lowDecides;
    if (move) fit.Phase += 0.5 * fit.Period;
    // A busy sixteenth pulse can hold the grid a quarter of a beat off: a grid
    // a quarter away whose backbeat is as clear and which sits on clearly more
    // of the whole sounds (see SoundScore) is the beat.
    const double backbeatHere = Backbeat(envelope, from, to, fit.Period, fit.Phase);
    if (backbeatHere > c_backbeat) {
        const double soundHere = SoundScore(e, hop, from, to, fit);
        for (const double quarter : {0.25, -0.25}) {
            GridFit shifted = fit;
            shifted.Phase += quarter * fit.Period;
            if (SoundScore(e, hop, from, to, shifted) >= c_quarterGain * soundHere &&
                Backbeat(envelope, from, to, fit.Period, shifted.Phase) >= backbeatHere) {
                fit = shifted;
                break;
            }
        }
    }
    return FitGrid(e, hop, from, to, fit.Period, 0.002, fit.Phase);
}

// How much a grid's beats stand out from its half-way points, in the band
// where they stand out most (0 … 1): 0 where the half-way points hold the same
// sounds as the beats, as strongly, in every band, so that nothing marks the
// beats out from the pulse twice as fast.
double Accent(const OnsetEnvelope& envelope, const std::vector<float>& e, double from, double to, const GridFit& grid) {
    double accent = 0.0;
    for (const std::vector<float>* band : {&e, &envelope.Low, &envelope.Mid, &envelope.High})
        accent =
            std::max(accent, std::fabs(ShiftOfSums(*band, envelope.HopSeconds, from, to, grid.Period, grid.Phase)));
    return accent;
}

// How clearly a grid's beats alternate kick and snare (the kicks on one beat
// of each two, the snares on the other; or the kicks on every beat and the
// snares or claps on every other, as dance music plays it), at either of its
// two phases where its beats hold onsets: 0 where they do not, else the
// smaller of the two alternations, or the snares' alone under steady kicks.
double KickAndSnare(const OnsetEnvelope& envelope, const std::vector<float>& e, double from, double to,
                    const GridFit& grid) {
    const double hop = envelope.HopSeconds;
    double best = 0.0;
    for (const double phase : {grid.Phase, grid.Phase + 0.5 * grid.Period}) {
        // A phase whose beats hold no onsets to speak of alternates only the tails of other sounds.
        if (GridScore(e, hop, from, to, grid.Period, phase) < c_soundsThere * grid.Score) continue;
        double mid[2] = {0.0, 0.0}, low[2] = {0.0, 0.0}, bar[4] = {0.0, 0.0, 0.0, 0.0};
        int k = 0;
        for (double t = FirstBeat(grid.Period, phase, from); t < to; t += grid.Period, ++k)
            for (int d = -c_soundHops; d <= c_soundHops; ++d) {
                const double snare = Read(envelope.MidFlux, hop, t + d * hop);
                mid[k % 2] += snare;
                bar[k % 4] += snare;
                low[k % 2] += Read(envelope.LowFlux, hop, t + d * hop);
            }
        const double midAlternation = mid[0] + mid[1] > 0.0 ? (mid[0] - mid[1]) / (mid[0] + mid[1]) : 0.0;
        const double lowAlternation = low[0] + low[1] > 0.0 ? (low[0] - low[1]) / (low[0] + low[1]) : 0.0;
        if (midAlternation * lowAlternation < 0.0)
            best = std::max(best, std::min(std::fabs(midAlternation), std::fabs(lowAlternation)));
        else if (std::fabs(lowAlternation) <= c_steadyKicks && low[0] + low[1] > 0.0) {
            // On every other beat: the snares of one bar's two beats alike, not one beat in four.
            const int snares = mid[0] >= mid[1] ? 0 : 1;
            const double a = bar[snares], b = bar[snares + 2];
            if (std::min(a, b) >= c_everyOther * std::max(a, b)) best = std::max(best, std::fabs(midAlternation));
        }
    }
    return best;
}

// What a pulse's half-way points hold, against its beats (see Shift): in the
// whole envelope and the hats together, and in the low band alone.
struct Halves {
    double Filled = -2.0;  // Shift of the envelope plus Shift of the hats, -2 … 2
    double Low = 0.0;
    double Mid = 0.0;
    double Kicks = 0.0;  // ShiftOfSums of the low band's power rise: where the kicks hit
};
Halves HalvesOf(const OnsetEnvelope& envelope, const std::vector<float>& e, double from, double to,
                const GridFit& grid) {
    const double hop = envelope.HopSeconds;
    return {Shift(e, hop, from, to, grid.Period, grid.Phase) +
                Shift(envelope.High, hop, from, to, grid.Period, grid.Phase),
            Shift(envelope.Low, hop, from, to, grid.Period, grid.Phase),
            ShiftOfSums(envelope.MidFlux, hop, from, to, grid.Period, grid.Phase),
            ShiftOfSums(envelope.LowFlux, hop, from, to, grid.Period, grid.Phase)};
}

// The beat among the pulses a grid could be (its period doubled or halved),
// from the fastest down, is the first that is either
// - subdivided: its half-way points hold the music's subdivision (hats,
//   off-beat onsets), while the pulse half as fast still has sound on those
//   beats of this one that fall between its own (a pulse twice too fast has
//   nearly nothing there, and nothing half-way either);
// - or a backbeat's: its beats alternate kick and snare;
// - or even: the pulse half as fast has its half-way points as full as its
//   beats, and no low-frequency weight on them (a bass line or kick pattern on
//   the "and" marks them as off-beats of a slower beat), within the band where
//   listeners tap such a pulse (up to c_evenFastest; the other tests go up to
//   c_fastestTapped);
// unless the pulse half as fast is a backbeat's at c_slowestBackbeat or more:
// hats in sixteenths subdivide a funk or hip-hop beat's eighths, and the beat
// is where its kicks and snares alternate (slower still, that alternation is
// a half-time feel of the faster beat, except where the faster pulse is only
// the hats' own, nothing between its beats: a ballad or a slow waltz in
// eighths, whose kicks and snares all fall on the slower beats).
// Music with no hierarchy (the same sound on every pulse and nothing between)
// passes the first test one level too slow, its half-way points being the
// other half of the pulses: there the pulse every sound sits on is the beat.
// When no level passes, the grid may be three beats heard as two (or two as
// three), so the pulses half as fast again (or two thirds as fast) are tried
// the same way, where they sit on the envelope's peaks as well as the grid they
// replace. The tempo the autocorrelation liked best is kept when
// nothing passes.
GridFit ChooseLevel(const OnsetEnvelope& envelope, const std::vector<float>& e, double from, double to, GridFit fit) {
    const double hop = envelope.HopSeconds;
    const GridFit heard = fit;
    for (const double ratio : {1.0, 2.0 / 3.0, 1.5}) {
        double fastest = heard.Period * ratio;
        while (120.0 / fastest <= TempoMap::c_maximumBpm) fastest *= 0.5;
        while (60.0 / fastest > TempoMap::c_maximumBpm) fastest *= 2.0;
        auto fitAt = [&](double period) {
            return std::fabs(period / heard.Period - 1.0) < 1e-9 ? heard : FitGrid(e, hop, from, to, period, 0.002);
        };
        GridFit faster;  // the pulse tried before, twice as fast
        GridFit candidate = fitAt(fastest);
        Halves halves = HalvesOf(envelope, e, from, to, candidate);
        for (double period = fastest; 60.0 / period >= TempoMap::c_minimumBpm; period *= 2.0) {
            const GridFit slower = fitAt(2.0 * period);
            const Halves slowerHalves = HalvesOf(envelope, e, from, to, slower);
            const bool onPeaks = ratio == 1.0 || candidate.Score >= c_asWellOnPeaks * heard.Score;
            const bool subdivided = 60.0 / period <= c_fastestTapped && 0.5 * halves.Filled > c_subdivided &&
                                    slowerHalves.Filled > c_alternating;
            const bool even = 60.0 / period <= c_evenFastest && slowerHalves.Filled > c_evenHalves &&
                              slowerHalves.Low <= c_lowOnTheAnd;
            const bool backbeat = 60.0 / period <= c_fastestTapped &&
                                  KickAndSnare(envelope, e, from, to, candidate) > c_kickAndSnare;
            // Kicks and snares that alternate on the pulse half as fast, where
            // listeners tap such a backbeat, make that pulse the beat however
            // busy the hats above it are (a funk or hip-hop groove in
            // sixteenths); slower still, only where this pulse is merely the
            // hats' own, nothing between its beats (a ballad in eighths).
            const bool slowerAlternates = KickAndSnare(envelope, e, from, to, slower) > c_kickAndSnare;
            const bool drumsOnSlowerBeats = slowerHalves.Kicks < c_drumsOnBeats && slowerHalves.Mid < c_drumsOnBeats;
            const bool slowerBackbeat =
                !backbeat && ((30.0 / period >= c_slowestBackbeat && slowerAlternates) ||
                              (!subdivided && 30.0 / period >= c_slowestBallad && (slowerAlternates || drumsOnSlowerBeats)));
            if (onPeaks && (subdivided || even || backbeat) && !slowerBackbeat) {
                if (faster.Period > 0.0 && 0.5 * HalvesOf(envelope, e, from, to, faster).Filled <= c_nothingBetween &&
                    Accent(envelope, e, from, to, candidate) <= c_unaccented)
                    candidate = faster;
                return candidate;
            }
            faster = candidate;
            candidate = slower;
            halves = slowerHalves;
        }
    }
    return heard;
}

// The grid's period and phase from where the envelope's peaks near its beats
// really fall: a weighted line through them. Over a long song the grid search's
// finest step still leaves a drift; the peaks pin the period to the music's.
GridFit Refine(const std::vector<float>& e, double hop, double from, double to, GridFit fit) {
    for (int pass = 0; pass < 3; ++pass) {
        double sw = 0.0, sk = 0.0, st = 0.0, skk = 0.0, skt = 0.0;
        const double first = FirstBeat(fit.Period, fit.Phase, from);
        const double reach = 0.08 * fit.Period;
        int k = 0;
        for (double t = first; t < to; t += fit.Period, ++k) {
            const long long lo = std::max(1LL, static_cast<long long>(std::floor((t - reach) / hop)));
            const long long hi =
                std::min(static_cast<long long>(e.size()) - 2, static_cast<long long>(std::ceil((t + reach) / hop)));
            long long peak = -1;
            for (long long i = lo; i <= hi; ++i)
                if (peak < 0 || e[static_cast<std::size_t>(i)] > e[static_cast<std::size_t>(peak)]) peak = i;
            if (peak < 0) continue;
            const double y0 = e[static_cast<std::size_t>(peak - 1)], y1 = e[static_cast<std::size_t>(peak)],
                         y2 = e[static_cast<std::size_t>(peak + 1)];
            if (y1 <= 0.0) continue;
            const double curve = y0 - 2.0 * y1 + y2;
            const double offset = curve < 0.0 ? std::clamp(0.5 * (y0 - y2) / curve, -0.5, 0.5) : 0.0;
            const double time = (static_cast<double>(peak) + offset) * hop;
            const double w = y1;
            sw += w;
            sk += w * k;
            st += w * time;
            skk += w * k * k;
            skt += w * k * time;
        }
        const double det = sw * skk - sk * sk;
        if (k < 8 || det <= 0.0) break;
        GridFit refined = fit;
        refined.Period = (sw * skt - sk * st) / det;
        refined.Phase = (st - refined.Period * sk) / sw;
        if (!(std::fabs(refined.Period / fit.Period - 1.0) < 0.01)) break;
        refined.Score = GridScore(e, hop, from, to, refined.Period, refined.Phase);
        if (refined.Score < fit.Score) break;
        fit = refined;
    }
    return fit;
}


// How much more of a band's onsets lie within a sound's reach (c_soundHops)
// of a pulse's beats and half-way points, at its best phase, than chance
// would put there: the pulse a drum plays gathers its hits; a tempo in 4:3 or
// 3:2 to it meets them only now and then and gathers little more than chance.
double Gathered(const std::vector<float>& band, double hop, double from, double to, double period) {
    const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(from / hop)));
    const auto last = std::min(band.size(), static_cast<std::size_t>(std::max(0.0, to / hop)));
    if (last <= first) return 1.0;
    const double half = 0.5 * period;
    const double reach = (static_cast<double>(c_soundHops) + 0.5) * hop;
    double total = 0.0;
    for (std::size_t i = first; i < last; ++i) total += band[i];
    if (total <= 0.0) return 1.0;
    double best = 0.0;
    for (int step = 0; step < c_gatherPhases; ++step) {
        const double phase = half * step / c_gatherPhases;
        double near = 0.0;
        std::size_t nearHops = 0;
        for (std::size_t i = first; i < last; ++i) {
            const double t = static_cast<double>(i) * hop - phase;
            if (std::fabs(t - std::round(t / half) * half) <= reach) {
                near += band[i];
                ++nearHops;
            }
        }
        if (nearHops > 0)
            best = std::max(best, (near / total) * static_cast<double>(last - first) / static_cast<double>(nearHops));
    }
    return best;
}

// How hard the kicks and the snares are hit (LowFlux, MidFlux), emphasized.
struct Drums {
    std::vector<float> Kicks, Snares;
};

// How many times better `own`'s pulse gathers the drums' hits over [from, to)
// than `other`'s: the geometric mean over kicks and snares, so that both
// must follow it (hats or a riff on a pulse of their own move neither).
double DrumsGather(const Drums& drums, double hop, double from, double to, const GridFit& own, const GridFit& other) {
    auto better = [&](const std::vector<float>& band) {
        return Gathered(band, hop, from, to, own.Period) / std::max(Gathered(band, hop, from, to, other.Period), 1e-9);
    };
    return std::sqrt(better(drums.Kicks) * better(drums.Snares));
}

// The grid whose tempo stands to the seed's in a ratio that is no octave and
// sits better on the envelope's sounds: the pulse the autocorrelation liked
// best can be the beat heard against an accent pattern (4 beats as 5, 3 as 4,
// 2 as 3), a triplet feel heard as a duple one (3 as 2), or, under hats in
// sixteenths that make every multiple of a sixteenth a likely period, a beat
// of four sixteenths heard as seven (4 as 7). A slower grid picks
// the stronger beats by itself, so it must win by c_slowerFamily; a faster one
// wins by sitting on the sounds at all as well. Slower ratios other than 2:3
// are left out: on sparse songs they win by that bias alone.
GridFit ChooseFamily(const Drums& drums, const std::vector<float>& e, double hop, double from, double to,
                     const GridFit& seed) {
    GridFit best = seed;
    double bestGain = 1.0;
    for (const double ratio : {1.25, 4.0 / 3.0, 1.5, 1.75, 2.0 / 3.0}) {
        const double bpm = 60.0 / seed.Period * ratio;
        if (bpm < TempoMap::c_minimumBpm || bpm > 2.0 * TempoMap::c_maximumBpm) continue;
        const GridFit other = Refine(e, hop, from, to, FitGrid(e, hop, from, to, seed.Period / ratio, 0.005));
        const double gain = SoundScore(e, hop, from, to, other) / std::max(SoundScore(e, hop, from, to, seed), 1e-9) /
                            (ratio < 1.0 ? c_slowerFamily : 1.0);
        // A faster relative is no beat the drums play against (a clave's accents over a steady beat).
        if (ratio > 1.0 && DrumsGather(drums, hop, from, to, other, seed) < c_drumsAllow) continue;
        if (gain > bestGain) {
            bestGain = gain;
            best = other;
        }
    }
    return best;
}

// Folded by octaves to within a factor of sqrt(2) of `reference`.
double FoldOnto(double period, double reference) {
    while (period > reference * 1.4142) period *= 0.5;
    while (period < reference / 1.4142) period *= 2.0;
    return period;
}

// How well `other`'s grid explains [from, to) against the stretch's own grid,
// read at other's octave: a slower grid picks the stronger beats by itself, so
// grids are compared only at like tempi.
double ExplainedShare(const std::vector<float>& e, double hop, double from, double to, const GridFit& own,
                      const GridFit& other) {
    const GridFit folded = FitGrid(e, hop, from, to, FoldOnto(own.Period, other.Period), 0.002);
    const double explained = GridScore(e, hop, from, to, other.Period, other.Phase);
    return folded.Score > 0.0 ? explained / folded.Score : 1.0;
}

// How far a grid's beats stand above the envelope's mean over [from, to): 1
// for a grid that falls anywhere.
double Contrast(const std::vector<float>& e, double hop, double from, double to, const GridFit& grid) {
    const auto first = static_cast<std::size_t>(std::max(0.0, from / hop));
    const auto last = std::min(e.size(), static_cast<std::size_t>(std::max(0.0, to / hop)));
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i) sum += e[i];
    const double mean = last > first ? sum / static_cast<double>(last - first) : 0.0;
    return mean > 0.0 ? GridScore(e, hop, from, to, grid.Period, grid.Phase) / mean : 1.0;
}

struct Part {
    double From, To;
    GridFit Fit;
};

// The beat sum of grid a before c and grid b from c on, per beat: where a change of grid is heard.
double MeetingScore(const std::vector<float>& e, double hop, double from, double c, double to, const GridFit& a,
                    const GridFit& b) {
    const BeatSum left = SumOnGrid(e, hop, from, c, a.Period, a.Phase);
    const BeatSum right = SumOnGrid(e, hop, c, to, b.Period, b.Phase);
    const int count = left.Count + right.Count;
    return count > 0 ? (left.Sum + right.Sum) / count : 0.0;
}


// The phase offset, within `reach` of a beat either way, at which a grid's
// period sits best over [from, to), and how much better it sits there than
// at its own phase.
struct Offset {
    double Seconds = 0.0;
    double Gain = 1.0;
};
Offset BestOffset(const std::vector<float>& e, double hop, double from, double to, const GridFit& grid,
                  double reach) {
    Offset best;
    double bestScore = -1.0;
    const double own = GridScore(e, hop, from, to, grid.Period, grid.Phase);
    for (double d = -reach * grid.Period; d < reach * grid.Period; d += 0.5 * hop) {
        const double score = GridScore(e, hop, from, to, grid.Period, grid.Phase + d);
        if (score > bestScore) {
            bestScore = score;
            best.Seconds = d;
        }
    }
    best.Gain = own > 0.0 ? bestScore / own : (bestScore > 0.0 ? 1e9 : 1.0);
    return best;
}

// A song can hold its tempo yet move its beats: a bar of another length, a
// pause, a part played a little faster. Where a section's grid falls off the
// onsets for long (its beats c_drift or more away from where the onsets are,
// which sit there c_driftGain times better), that stretch gets a grid of its
// own at the same tempo, and the section's grid is fitted again on each side.
std::vector<Part> FollowPhase(const OnsetEnvelope& envelope, const std::vector<float>& e,
                              const std::vector<Part>& sections) {
    const double hop = envelope.HopSeconds;
    std::vector<Part> followed;
    for (const Part& s : sections) {
        struct Window {
            double From;
            bool Off;
        };
        std::vector<Window> windows;
        for (double w = s.From; w + c_followWindow <= s.To; w += c_followStep) {
            const Offset offset = BestOffset(e, hop, w, w + c_followWindow, s.Fit, 0.2);
            windows.push_back({w, std::fabs(offset.Seconds) >= c_drift && offset.Gain >= c_driftGain});
        }
        double cursor = s.From;
        auto refit = [&](double from, double to, const GridFit& near) {
            return Refine(e, hop, from, to, FitGrid(e, hop, from, to, near.Period, 0.002, near.Phase));
        };
        for (std::size_t i = 0; i < windows.size();) {
            if (!windows[i].Off) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < windows.size() && windows[j].Off) ++j;
            if (j - i >= c_driftWindows) {
                const double from = i == 0 ? s.From : windows[i].From + 0.5 * c_followStep;
                const double to = j == windows.size() ? s.To : windows[j - 1].From + c_followWindow - 0.5 * c_followStep;
                // The moved beats may lie anywhere within a beat of the old ones, on the beat or half-way.
                GridFit shifted = s.Fit;
                shifted.Phase += BestOffset(e, hop, from, to, s.Fit, 0.5).Seconds;
                shifted = ChoosePhase(envelope, e, from, to, shifted);
                if (from > cursor + c_followWindow) followed.push_back({cursor, from, refit(cursor, from, s.Fit)});
                else if (!followed.empty() && from > cursor) followed.back().To = from;
                followed.push_back({std::max(from, cursor), to, refit(std::max(from, cursor), to, shifted)});
                cursor = to;
            }
            i = j;
        }
        if (cursor == s.From) {
            followed.push_back(s);
        } else if (s.To > cursor + c_followWindow) {
            followed.push_back({cursor, s.To, refit(cursor, s.To, s.Fit)});
        } else {
            followed.back().To = s.To;
        }
    }
    return followed;
}

// Where the track steps several beats at a time (a fast song, see
// SegmentsPlanner::StepOf), every step lands on the same beat of each group:
// the first beat at or after `start` of the group whose beats hold the
// strongest kicks and snares, so that no step lands on the weak beats.
double OnStrongBeat(const OnsetEnvelope& envelope, const Part& section, double start) {
    const GridFit& grid = section.Fit;
    const auto beats = static_cast<int>(std::lround(SegmentsPlanner::StepOf(grid.Period) / grid.Period));
    if (beats < 2) return start;
    const double hop = envelope.HopSeconds;
    std::vector<double> strength(static_cast<std::size_t>(beats), 0.0);
    int k = 0;
    for (double t = start; t < section.To; t += grid.Period, ++k)
        for (int d = -c_soundHops; d <= c_soundHops; ++d)
            strength[static_cast<std::size_t>(k % beats)] +=
                Read(envelope.Low, hop, t + d * hop) + Read(envelope.Mid, hop, t + d * hop);
    const auto strongest = std::max_element(strength.begin(), strength.end()) - strength.begin();
    return start + static_cast<double>(strongest) * grid.Period;
}

// A stretch of the song heard on its own, with the tempo it suggests.
struct Local {
    double From, To, Center, Period;
};

// Every stretch's own tempo (c_windowSeconds long, c_stepSeconds apart) and,
// from all of them at once, the song's: the tempo most stretches agree on.
struct Listening {
    std::vector<Local> Locals;
    double SongPeriod = 0.0;  // 0 when no stretch has peaks
};
Listening Listen(const std::vector<float>& e, double hop) {
    Listening heard;
    const std::size_t hops = e.size();
    const auto window = static_cast<std::size_t>(c_windowSeconds / hop);
    const auto stride = static_cast<std::size_t>(c_stepSeconds / hop);
    std::vector<double> total(c_tempi, 0.0);
    auto listen = [&](std::size_t from, std::size_t to) {
        const std::vector<double> salience = Salience(e, hop, from, to);
        const double peak = *std::max_element(salience.begin(), salience.end());
        if (peak <= 0.0) return;
        for (std::size_t i = 0; i < c_tempi; ++i) total[i] += salience[i] / peak;
        heard.Locals.push_back({static_cast<double>(from) * hop, static_cast<double>(to) * hop,
                                0.5 * static_cast<double>(from + to) * hop, BestPeriod(salience)});
    };
    if (hops <= window) {
        listen(0, hops);
    } else {
        for (std::size_t from = 0; from + window <= hops; from += stride) listen(from, from + window);
    }
    if (!heard.Locals.empty()) heard.SongPeriod = BestPeriod(total);
    return heard;
}

// The stretches of another tempo than the song's grid (see c_explained and
// c_gathers): runs of local estimates the song's grid does not explain at any
// level, or whose own pulse the drums follow, that agree among themselves,
// each fitted on its own.
std::vector<Part> FindChanges(const OnsetEnvelope& envelope, const std::vector<float>& e,
                              const Drums& drums, double seconds, const std::vector<Local>& locals,
                              const GridFit& song) {
    const double hop = envelope.HopSeconds;
    const double songContrast = Contrast(e, hop, 0.0, seconds, song);
    std::vector<bool> apart(locals.size(), false);
    for (std::size_t i = 0; i < locals.size(); ++i) {
        const Local& l = locals[i];
        if (std::fabs(FoldOnto(l.Period, song.Period) / song.Period - 1.0) < TempoMap::c_changeRatio) continue;
        const GridFit own = FitGrid(e, hop, l.From, l.To, FoldOnto(l.Period, song.Period), 0.03);
        const double explained = GridScore(e, hop, l.From, l.To, song.Period, song.Phase);
        apart[i] = explained < c_explained * own.Score ||
                   DrumsGather(drums, hop, l.From, l.To, own, song) >= c_gathers;
    }
    std::vector<Part> parts;
    for (std::size_t i = 0; i < locals.size();) {
        if (!apart[i]) {
            ++i;
            continue;
        }
        auto continues = [&](std::size_t k) {
            return apart[k] &&
                   std::fabs(FoldOnto(locals[k].Period, locals[i].Period) / locals[i].Period - 1.0) <
                       TempoMap::c_changeRatio;
        };
        // A window within a run that hears the song's own tempo (its accent
        // showing through) does not end it where the drums still follow the
        // run's pulse there; one that hears a third tempo does.
        GridFit runPulse;
        runPulse.Period = locals[i].Period;
        auto bridges = [&](std::size_t k) {
            return !apart[k] &&
                   DrumsGather(drums, hop, locals[k].From, locals[k].To, runPulse, song) >= c_gathers;
        };
        std::size_t j = i + 1;
        for (;;) {
            while (j < locals.size() && continues(j)) ++j;
            std::size_t next = j;
            while (next < locals.size() && bridges(next)) ++next;
            if (next == j || next >= locals.size() || !continues(next)) break;
            j = next;
        }
        if (j - i >= c_changeWindows) {
            std::vector<double> periods;
            for (std::size_t k = i; k < j; ++k)
                if (continues(k)) periods.push_back(FoldOnto(locals[k].Period, locals[i].Period));
            std::nth_element(periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2),
                             periods.end());
            const double from = i == 0 ? 0.0 : locals[i].Center - 0.5 * c_windowSeconds + c_stepSeconds;
            const double to =
                j == locals.size() ? seconds : locals[j - 1].Center + 0.5 * c_windowSeconds - c_stepSeconds;
            GridFit fit = FitGrid(e, hop, from, to, periods[periods.size() / 2], 0.03);
            const GridFit seedFit = Refine(e, hop, from, to, fit);
            const double gathered = DrumsGather(drums, hop, from, to, seedFit, song);
            // Where the drums follow the run's own pulse, no relative of it is the beat.
            fit = gathered >= c_gathers ? seedFit : Refine(e, hop, from, to, ChooseFamily(drums, e, hop, from, to, fit));
            const double share = ExplainedShare(e, hop, from, to, fit, song);
            const bool octave = std::fabs(FoldOnto(fit.Period, song.Period) / song.Period - 1.0) < c_sameTempo;
            const double pulse = Contrast(e, hop, from, to, song) / songContrast;
            if (!octave && ((share < c_explained && pulse < c_pulseGoesOn) || gathered >= c_gathers) &&
                to - from >= c_shortestChange)
                parts.push_back({from, to, Refine(e, hop, from, to, ChooseLevel(envelope, e, from, to, fit))});
        }
        i = j;
    }
    return parts;
}

// The song's tempo first, from every stretch at once: real songs hold one
// tempo for long, and a stretch heard alone (a break, a riff, a fill) often
// suggests another. Sections of another tempo are opened only where the song's
// grid fails for long, its pulse fades and the stretch's own grid agrees.
TempoMap FitMap(const OnsetEnvelope& envelope, double seconds) {
    TempoMap map;
    map.End = seconds;
    const double hop = envelope.HopSeconds;
    const std::vector<float> e = Emphasize(envelope.Values, hop);

    const Listening heard = Listen(e, hop);
    if (heard.Locals.empty()) return map;

    GridFit song = Refine(e, hop, 0.0, seconds, FitGrid(e, hop, 0.0, seconds, heard.SongPeriod, 0.03));
    const Drums drums{Emphasize(envelope.LowFlux, hop), Emphasize(envelope.MidFlux, hop)};
    song = ChooseFamily(drums, e, hop, 0.0, seconds, song);
    {
        // A level twice or half as fast was fitted as precisely as the other
        // level allowed: fitted again on its own beats.
        const GridFit chosen = ChooseLevel(envelope, e, 0.0, seconds, song);
        song = chosen.Period == song.Period ? chosen : FitGrid(e, hop, 0.0, seconds, chosen.Period, c_levelSpread);
    }
    song = Refine(e, hop, 0.0, seconds, song);
    const std::vector<Part> parts = FindChanges(envelope, e, drums, seconds, heard.Locals, song);
    // The song's grid holds between them; each stretch fitted on its own.
    std::vector<Part> sections;
    double cursor = 0.0;
    for (const Part& part : parts) {
        if (part.From > cursor + 1.0) sections.push_back({cursor, part.From, song});
        sections.push_back(part);
        cursor = part.To;
    }
    if (cursor < seconds - 1.0 || sections.empty()) sections.push_back({cursor, seconds, song});
    sections.front().From = 0.0;
    sections.back().To = seconds;
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) sections[i].To = sections[i + 1].From;
    if (sections.size() > 1) {
        // The song's level was chosen over stretches of another tempo too: choose it again where it plays.
        const Part* longest = nullptr;
        for (const Part& s : sections)
            if (s.Fit.Period == song.Period && (!longest || s.To - s.From > longest->To - longest->From)) longest = &s;
        GridFit level = song;
        if (longest) {
            level = FitGrid(e, hop, longest->From, longest->To, song.Period, 0.002, song.Phase);
            level = ChooseLevel(envelope, e, longest->From, longest->To, level);
        }
        for (Part& s : sections)
            if (s.Fit.Period == song.Period)
                s.Fit = Refine(e, hop, s.From, s.To, FitGrid(e, hop, s.From, s.To, level.Period, 0.002));
    }

    // Where each change is heard: the meeting point that best explains the beats around it.
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        Part& a = sections[i];
        Part& b = sections[i + 1];
        const double around = a.To;
        const double lo = std::max(a.From + 1.0, around - c_windowSeconds * 0.5);
        const double hi = std::min(b.To - 1.0, around + c_windowSeconds * 0.5);
        double best = around, bestScore = -1.0;
        for (double c = lo; c <= hi; c += 2.0 * hop) {
            const double score = MeetingScore(e, hop, lo, c, hi, a.Fit, b.Fit);
            if (score > bestScore) {
                bestScore = score;
                best = c;
            }
        }
        a.To = best;
        b.From = best;
    }
    // A stretch its neighbours' grids explain as well as its own is theirs.
    for (std::size_t i = 0; i < sections.size() && sections.size() > 1;) {
        const Part& s = sections[i];
        // A neighbour explains the stretch only if the stretch's drums follow it too.
        auto explains = [&](const Part& n) {
            return DrumsGather(drums, hop, s.From, s.To, s.Fit, n.Fit) < c_gathers
                       ? ExplainedShare(e, hop, s.From, s.To, s.Fit, n.Fit)
                       : 0.0;
        };
        double share = 0.0;
        if (i > 0) share = std::max(share, explains(sections[i - 1]));
        if (i + 1 < sections.size()) share = std::max(share, explains(sections[i + 1]));
        const bool agrees = (i > 0 && std::fabs(sections[i - 1].Fit.Period / s.Fit.Period - 1.0) < TempoMap::c_changeRatio) ||
                            (i + 1 < sections.size() && std::fabs(sections[i + 1].Fit.Period / s.Fit.Period - 1.0) < TempoMap::c_changeRatio);
        if (share < c_explained && !agrees) {
            ++i;
            continue;
        }
        if (i > 0) {
            sections[i - 1].To = s.To;
        } else {
            sections[i + 1].From = s.From;
        }
        sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
    }

    for (Part& s : sections) s.Fit = Refine(e, hop, s.From, s.To, ChoosePhase(envelope, e, s.From, s.To, s.Fit));
    sections = FollowPhase(envelope, e, sections);

    // The first beat: the first of the grid with a real peak under it, so a
    // lead-in of silence or noise gets no beats.
    {
        const GridFit& fit = sections.front().Fit;
        double beat = fit.Phase - std::floor(fit.Phase / fit.Period) * fit.Period;
        std::vector<float> peaks;
        for (double t = beat; t < sections.front().To; t += fit.Period) peaks.push_back(Peak(e, hop, t));
        std::vector<float> sorted = peaks;
        std::sort(sorted.begin(), sorted.end());
        const float typical = sorted.empty() ? 0.0f : sorted[sorted.size() / 2];
        std::size_t k = 0;
        while (k + 1 < peaks.size() && peaks[k] < 0.25f * typical) ++k;
        const double first = beat + static_cast<double>(k) * fit.Period;
        map.Sections.push_back({OnStrongBeat(envelope, sections.front(), first), fit.Period});
    }
    // A new tempo takes over on its first beat at the meeting point.
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const GridFit& now = sections[i].Fit;
        double start = FirstBeat(now.Period, now.Phase, sections[i].From);
        while (start <= map.Sections.back().Start + sections[i - 1].Fit.Period) start += now.Period;
        map.Sections.push_back({OnStrongBeat(envelope, sections[i], start), now.Period});
    }
    return map;
}

}  // namespace

std::vector<double> TempoMap::Beats() const {
    std::vector<double> beats;
    for (std::size_t i = 0; i < Sections.size(); ++i) {
        const double until = i + 1 < Sections.size() ? Sections[i + 1].Start - 0.5 * Sections[i].Period : End;
        for (double t = Sections[i].Start; t < until; t += Sections[i].Period) beats.push_back(t);
    }
    return beats;
}

TempoMap TempoMap::Fit(const OnsetEnvelope& envelope, double seconds) {
    return FitMap(envelope, seconds);
}

}  // namespace kelno::analysis
