#include "analysis/TempoMap.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelno::analysis {
namespace {

constexpr double c_windowSeconds = 8.0;  // of each local tempo estimate
constexpr double c_stepSeconds = 2.0;    // between local estimates
constexpr int c_combMultiples = 3;       // a period's salience counts its first multiples
// How empty (-1 … 1, see Shift) the half-way points of a beat grid may be
// before the grid is taken for the subdivision: at the beat the corpus songs
// measure -0.42 or more, at twice the beat -0.58 or less.
constexpr double c_subdivided = -0.5;
// A pulse with nothing at all half-way (-1 is silence there), whose beats the
// grid twice as slow cannot tell from its half-way points (see Accent): every
// sound of the song sits on that pulse, and it is the beat. In the composer's
// songs the pulse twice as fast as the beat always holds something half-way
// (-0.94 or more), and where it comes near (-0.85 or less) the beats stand out
// by 0.2 or more; click tracks measure -1.0 and 0.09 or less.
constexpr double c_nothingBetween = -0.97;
constexpr double c_unaccented = 0.2;
constexpr int c_soundHops = 3;            // see ShiftOfSums
constexpr double c_offBeat = 0.13;        // see ChoosePhase
constexpr double c_asWellOnPeaks = 0.75;  // see ChooseLevel
constexpr double c_explained = 0.9;       // see TempoMap::Fit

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

// The most salient beat period (seconds) of hops [from, to): the one whose
// first multiples the envelope's autocorrelation likes best, with a mild
// preference for moderate tempi. 0 when the stretch has no peaks.
double LocalPeriod(const std::vector<float>& e, double hop, std::size_t from, std::size_t to) {
    const double shortest = 60.0 / TempoMap::c_maximumBpm, longest = 60.0 / TempoMap::c_minimumBpm;
    const auto maxLag = static_cast<std::size_t>(std::ceil(longest * c_combMultiples / hop)) + 2;
    if (to <= from + maxLag) return 0.0;
    std::vector<double> r(maxLag + 1, 0.0);
    double energy = 0.0;
    for (std::size_t i = from; i < to; ++i) energy += static_cast<double>(e[i]) * e[i];
    if (energy <= 0.0) return 0.0;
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
    double best = 0.0, bestScore = 0.0;
    for (double bpm = TempoMap::c_minimumBpm; bpm <= TempoMap::c_maximumBpm; bpm += 0.25) {
        const double lag = 60.0 / bpm / hop;
        double score = 0.0;
        for (int k = 1; k <= c_combMultiples; ++k) score += at(lag * k);
        const double octaves = std::log2(bpm / 115.0);
        score *= std::exp(-0.5 * octaves * octaves);
        if (score > bestScore) {
            bestScore = score;
            best = 60.0 / bpm;
        }
    }
    (void)shortest;
    return best;
}

struct GridFit {
    double Period = 0.0;
    double Phase = 0.0;  // a beat's time
    double Score = 0.0;  // mean envelope on the beats
    bool Heard = false;  // the level was chosen by the music's subdivision, not by default
};

double GridScore(const std::vector<float>& e, double hop, double from, double to, double period, double phase) {
    double sum = 0.0;
    int count = 0;
    double first = phase + std::ceil((from - phase) / period) * period;
    for (double t = first; t < to; t += period, ++count) sum += Read(e, hop, t);
    return count > 0 ? sum / count : 0.0;
}

// The envelope summed over a grid's beats in [from, to), and their number.
struct BeatSum {
    double Sum = 0.0;
    int Count = 0;
};
BeatSum SumOnGrid(const std::vector<float>& e, double hop, double from, double to, double period, double phase) {
    BeatSum total;
    for (double t = phase + std::ceil((from - phase) / period) * period; t < to; t += period, ++total.Count)
        total.Sum += Read(e, hop, t);
    return total;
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
    if (std::isnan(phaseHint))
        search(period * (1.0 - spread), period * (1.0 + spread), 40, hop, NAN, NAN);
    else  // near a known beat: a tenth of a beat either way
        search(period * (1.0 - spread), period * (1.0 + spread), 40, hop, phaseHint - 0.1 * period,
               phaseHint + 0.1 * period);
    if (best.Period <= 0.0) return {period, from, 0.0};
    const GridFit coarse = best;
    const double step = period * spread / 20.0;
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
    const double first = phase + std::ceil((from - phase) / period) * period;
    for (double t = first; t + 0.5 * period < to; t += period) {
        on += Peak(band, hop, t);
        between += Peak(band, hop, t + 0.5 * period);
    }
    return on + between > 0.0 ? (between - on) / (between + on) : 0.0;
}

// Of the two phases half a beat apart, the beat is the one with the kicks
// and snares; hats mark the off-beat. Moving the grid needs the bands to
// agree clearly: on the beat the corpus songs measure 0.07 or less, on the
// off-beat 0.20 or more (eighth hats, louder on the beat, pull the figure up
// even where the snares sit squarely on the beat).
GridFit ChoosePhase(const OnsetEnvelope& envelope, const std::vector<float>& e, double from, double to, GridFit fit) {
    const double hop = envelope.HopSeconds;
    auto shift = [&](const std::vector<float>& band) { return Shift(band, hop, from, to, fit.Period, fit.Phase); };
    if (shift(envelope.Low) + shift(envelope.Mid) - shift(envelope.High) > c_offBeat) fit.Phase += 0.5 * fit.Period;
    GridFit refit = FitGrid(e, hop, from, to, fit.Period, 0.002, fit.Phase);
    refit.Heard = fit.Heard;
    return refit;
}

// As Shift, but with the whole of each sound: a band summed over 35 ms around
// the beats and the half-way points. A sound's peak depends on where it falls
// within a hop, so equal sounds whose beat is an odd number of half hops long
// would show alternately strong and weak peaks.
double ShiftOfSums(const std::vector<float>& band, double hop, double from, double to, double period, double phase) {
    double on = 0.0, between = 0.0;
    const double first = phase + std::ceil((from - phase) / period) * period;
    for (double t = first; t + 0.5 * period < to; t += period)
        for (int d = -c_soundHops; d <= c_soundHops; ++d) {
            on += Read(band, hop, t + d * hop);
            between += Read(band, hop, t + 0.5 * period + d * hop);
        }
    return on + between > 0.0 ? (between - on) / (between + on) : 0.0;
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

// The beat among the pulses a grid could be (its period doubled or halved):
// the fastest whose half-way points still hold the music's subdivision, the
// hats and the off-beat onsets. The half-way points of a grid twice too fast
// fall on the sixteenths, where these songs have almost nothing; a grid too
// slow has eighths, kicks or snares half-way, so a faster one passes too.
// Tested on the envelope and the hats together so that neither a song without
// hats nor one whose hats alone are sparse decides it.
//
// Music with no hierarchy (the same sound on every pulse and nothing between)
// passes that test one level too slow, its half-way points being the other
// half of the pulses: there the pulse every sound sits on is the beat.
//
// When no such level passes, the grid may be three beats heard as two (or two
// as three), so the pulses half as fast again (or two thirds as fast) are
// tried the same way. Their half-way points fall between a true grid's beats
// as often as on them, so such a pulse must also sit on the envelope's peaks
// as well as the grid it replaces. The tempo the autocorrelation liked best is
// kept, not Heard, when nothing passes.
GridFit ChooseLevel(const OnsetEnvelope& envelope, const std::vector<float>& e, double from, double to, GridFit fit) {
    const double hop = envelope.HopSeconds;
    auto filled = [&](const GridFit& grid) {
        return 0.5 * (Shift(e, hop, from, to, grid.Period, grid.Phase) +
                      Shift(envelope.High, hop, from, to, grid.Period, grid.Phase));
    };
    const GridFit heard = fit;
    for (const double ratio : {1.0, 2.0 / 3.0, 1.5}) {
        double fastest = heard.Period * ratio;
        while (120.0 / fastest <= TempoMap::c_maximumBpm) fastest *= 0.5;
        GridFit faster;  // the pulse tried before, twice as fast
        for (double period = fastest; 60.0 / period >= TempoMap::c_minimumBpm; period *= 2.0) {
            GridFit candidate =
                std::fabs(period / heard.Period - 1.0) < 1e-9 ? heard : FitGrid(e, hop, from, to, period, 0.002);
            const bool passes =
                filled(candidate) > c_subdivided && (ratio == 1.0 || candidate.Score >= c_asWellOnPeaks * heard.Score);
            if (!passes) {
                faster = candidate;
                continue;
            }
            if (faster.Period > 0.0 && filled(faster) <= c_nothingBetween &&
                Accent(envelope, e, from, to, candidate) <= c_unaccented)
                candidate = faster;
            candidate.Heard = true;
            return ChoosePhase(envelope, e, from, to, candidate);
        }
    }
    return ChoosePhase(envelope, e, from, to, heard);
}

struct Group {
    double From, To;  // seconds covered by the group's local estimates
    double Period;
};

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
    TempoMap map;
    map.End = seconds;
    const double hop = envelope.HopSeconds;
    const std::vector<float> e = Emphasize(envelope.Values, hop);
    const std::size_t hops = e.size();
    const auto window = static_cast<std::size_t>(c_windowSeconds / hop);
    const auto stride = static_cast<std::size_t>(c_stepSeconds / hop);

    // Local tempi over the song, folded by octaves onto the song's main tempo.
    struct Local {
        double Center, Period;
    };
    std::vector<Local> locals;
    if (hops <= window) {
        const double p = LocalPeriod(e, hop, 0, hops);
        if (p > 0.0) locals.push_back({seconds * 0.5, p});
    } else {
        for (std::size_t from = 0; from + window <= hops; from += stride) {
            const double p = LocalPeriod(e, hop, from, from + window);
            if (p > 0.0) locals.push_back({(static_cast<double>(from) + window * 0.5) * hop, p});
        }
    }
    if (locals.empty()) return map;
    std::vector<double> periods;
    for (const Local& l : locals) periods.push_back(l.Period);
    std::nth_element(periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2), periods.end());
    const double main = periods[periods.size() / 2];
    for (Local& l : locals) {
        while (l.Period > main * 1.45) l.Period *= 0.5;
        while (l.Period < main / 1.45) l.Period *= 2.0;
        // Three beats heard as two (or two as three) in a sparse stretch.
        if (std::fabs(l.Period / main - 1.5) < c_changeRatio) l.Period /= 1.5;
        if (std::fabs(l.Period / main - 2.0 / 3.0) < c_changeRatio) l.Period *= 1.5;
    }

    // Runs of local tempi that agree; a run too short to trust joins its neighbour.
    std::vector<Group> groups;
    for (const Local& l : locals) {
        if (!groups.empty() && std::fabs(l.Period / groups.back().Period - 1.0) < c_changeRatio) {
            groups.back().To = l.Center;
        } else {
            groups.push_back({l.Center, l.Center, l.Period});
        }
    }
    std::vector<Group> merged;
    for (const Group& g : groups) {
        const bool tooShort = g.To - g.From < c_stepSeconds * 1.5;
        if (!merged.empty() && tooShort) continue;
        if (!merged.empty() && std::fabs(g.Period / merged.back().Period - 1.0) < c_changeRatio) {
            merged.back().To = g.To;
            continue;
        }
        merged.push_back(g);
    }
    // A run's local windows reach half a window beyond their centres.
    merged.front().From = 0.0;
    merged.back().To = seconds;
    for (std::size_t i = 0; i + 1 < merged.size(); ++i) {
        const double middle = 0.5 * (merged[i].To + merged[i + 1].From);
        merged[i].To = middle;
        merged[i + 1].From = middle;
    }

    std::vector<GridFit> fits;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        // Fit inside the run, clear of the uncertain change around its edges.
        const double margin = merged.size() > 1 ? 2.0 : 0.0;
        const double from = merged[i].From + (i > 0 ? margin : 0.0);
        const double to = merged[i].To - (i + 1 < merged.size() ? margin : 0.0);
        fits.push_back(FitGrid(e, hop, from, std::max(to, from + 4.0 * merged[i].Period), merged[i].Period, 0.03));
    }
    for (std::size_t i = 0; i < merged.size(); ++i)
        fits[i] = ChooseLevel(envelope, e, merged[i].From, merged[i].To, fits[i]);

    // A section whose level the music did not decide (a sparse intro, a
    // break) is taken to share the song's tempo, read at another level: it is
    // folded by octaves, and by three beats to two, onto the longest section
    // whose level was heard. Sections that were heard keep their own tempo,
    // however far it is from the rest of the song.
    std::size_t longest = merged.size();
    for (std::size_t i = 0; i < merged.size(); ++i)
        if (fits[i].Heard &&
            (longest == merged.size() || merged[i].To - merged[i].From > merged[longest].To - merged[longest].From))
            longest = i;
    for (std::size_t i = 0; longest < merged.size() && i < merged.size(); ++i) {
        if (fits[i].Heard) continue;
        const double reference = fits[longest].Period;
        double period = fits[i].Period;
        while (period < reference / 1.45) period *= 2.0;
        while (period > reference * 1.45) period *= 0.5;
        // After octave folding, two beats heard as three show as 3:4 or 4:3.
        for (double ratio : {1.5, 2.0 / 3.0, 0.75, 4.0 / 3.0})
            if (std::fabs(period / reference / ratio - 1.0) < c_changeRatio) period = reference;
        if (std::fabs(period / fits[i].Period - 1.0) > 1e-9) {
            fits[i] = FitGrid(e, hop, merged[i].From, merged[i].To, period, 0.002);
            fits[i] = ChoosePhase(envelope, e, merged[i].From, merged[i].To, fits[i]);
        }
    }
    // Neighbours that now agree are one section.
    auto joinAgreeing = [&] {
        for (std::size_t i = 1; i < merged.size();) {
            if (std::fabs(fits[i].Period / fits[i - 1].Period - 1.0) >= c_changeRatio) {
                ++i;
                continue;
            }
            merged[i - 1].To = merged[i].To;
            const bool heard = fits[i - 1].Heard || fits[i].Heard;
            fits[i - 1] =
                FitGrid(e, hop, merged[i - 1].From, merged[i - 1].To, fits[i - 1].Period, 0.002, fits[i - 1].Phase);
            fits[i - 1].Heard = heard;
            merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(i));
            fits.erase(fits.begin() + static_cast<std::ptrdiff_t>(i));
        }
    };
    joinAgreeing();

    // A run of local estimates can come from the windows that straddle a
    // change, which hear both tempi at once and agree on neither. Such a
    // section's beats are explained as well by its neighbours' grids, each
    // carried on to a meeting point inside it: it is given to them.
    // The section the neighbours explain best, against its own grid, goes first.
    while (merged.size() > 1) {
        std::size_t weakest = 0;
        double weakestRatio = -1.0, weakestMeeting = 0.0;
        for (std::size_t i = 0; i < merged.size(); ++i) {
            const double from = merged[i].From, to = merged[i].To;
            const BeatSum ownBeats = SumOnGrid(e, hop, from, to, fits[i].Period, fits[i].Phase);
            const double own = ownBeats.Count > 0 ? ownBeats.Sum / ownBeats.Count : 0.0;
            // A first section can only go whole to the next, a last one to the one before.
            const double earliest = i + 1 < merged.size() ? from : to;
            const double latest = i > 0 ? to : from;
            double best = -1.0, meeting = from;
            for (double c = earliest; c <= latest + 1e-9; c += 4.0 * hop) {
                BeatSum left, right;
                if (i > 0) left = SumOnGrid(e, hop, from, c, fits[i - 1].Period, fits[i - 1].Phase);
                if (i + 1 < merged.size()) right = SumOnGrid(e, hop, c, to, fits[i + 1].Period, fits[i + 1].Phase);
                const int count = left.Count + right.Count;
                const double score = count > 0 ? (left.Sum + right.Sum) / count : 0.0;
                if (score > best) {
                    best = score;
                    meeting = c;
                }
            }
            const double ratio = own > 0.0 ? best / own : 1.0;
            if (ratio > weakestRatio) {
                weakest = i;
                weakestRatio = ratio;
                weakestMeeting = meeting;
            }
        }
        if (weakestRatio < c_explained) break;
        if (weakest > 0) merged[weakest - 1].To = weakestMeeting;
        if (weakest + 1 < merged.size()) merged[weakest + 1].From = weakestMeeting;
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(weakest));
        fits.erase(fits.begin() + static_cast<std::ptrdiff_t>(weakest));
    }

    joinAgreeing();

    // The first beat: the first of the grid with a real peak under it, so a
    // lead-in of silence or noise gets no beats.
    {
        const GridFit& fit = fits.front();
        double beat = fit.Phase - std::floor(fit.Phase / fit.Period) * fit.Period;
        std::vector<float> peaks;
        for (double t = beat; t < merged.front().To; t += fit.Period) peaks.push_back(Peak(e, hop, t));
        std::vector<float> sorted = peaks;
        std::sort(sorted.begin(), sorted.end());
        const float typical = sorted.empty() ? 0.0f : sorted[sorted.size() / 2];
        std::size_t k = 0;
        while (k + 1 < peaks.size() && peaks[k] < 0.25f * typical) ++k;
        map.Sections.push_back({beat + static_cast<double>(k) * fit.Period, fit.Period});
    }
    // A new tempo takes over on the beat where its grid meets the old one.
    for (std::size_t i = 1; i < fits.size(); ++i) {
        const GridFit& old = fits[i - 1];
        const GridFit& now = fits[i];
        const double around = merged[i].From;
        double best = around, bestGap = 1e9;
        const double first = now.Phase + std::floor((around - 3.0 - now.Phase) / now.Period) * now.Period;
        for (double c = first; c < around + 3.0; c += now.Period) {
            const double k = std::round((c - old.Phase) / old.Period);
            const double gap = std::fabs(c - (old.Phase + k * old.Period));
            if (c > map.Sections.back().Start + old.Period && gap < bestGap) {
                bestGap = gap;
                best = c;
            }
        }
        map.Sections.push_back({best, now.Period});
    }
    return map;
}

}  // namespace kelno::analysis
