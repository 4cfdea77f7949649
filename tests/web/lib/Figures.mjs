// The figures the browser test reports: download size, start-up time, frame
// time and how smoothly the song time advances from frame to frame.
import { statSync } from 'node:fs';
import path from 'node:path';

export function Median(values) {
    if (values.length === 0) return NaN;
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export function Percentile(values, fraction) {
    if (values.length === 0) return NaN;
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1)];
}

function StandardDeviation(values) {
    if (values.length < 2) return NaN;
    const mean = values.reduce((a, b) => a + b, 0) / values.length;
    return Math.sqrt(values.reduce((sum, v) => sum + (v - mean) ** 2, 0) / (values.length - 1));
}

// The bytes a player downloads: the page's files as served.
export function DownloadSize(siteDir, names) {
    const files = {};
    let total = 0;
    for (const name of names) {
        const bytes = statSync(path.join(siteDir, name)).size;
        files[name] = bytes;
        total += bytes;
    }
    return { files, total };
}

// Song-time smoothness over frames of steady play ({t: ms, song: s} samples):
// each frame's song-time step against the wall-clock step between the frames.
// A perfectly smooth clock steps exactly as far as the wall clock does.
export function ClockJitter(samples) {
    const steps = [];
    const errors = [];
    let backward = 0;
    let stalls = 0;
    for (let i = 1; i < samples.length; ++i) {
        const songStep = (samples[i].song - samples[i - 1].song) * 1000;
        const wallStep = samples[i].t - samples[i - 1].t;
        if (songStep < 0) ++backward;
        if (songStep === 0) ++stalls;
        steps.push(songStep);
        errors.push(songStep - wallStep);
    }
    const absErrors = errors.map(Math.abs);
    return {
        frames: samples.length,
        stepMeanMs: steps.reduce((a, b) => a + b, 0) / Math.max(1, steps.length),
        stepSdMs: StandardDeviation(steps),
        stepP99Ms: Percentile(steps, 0.99),
        stepMaxMs: steps.length ? Math.max(...steps) : NaN,
        stepVsWallSdMs: StandardDeviation(errors),
        stepVsWallP99Ms: Percentile(absErrors, 0.99),
        stepVsWallMaxMs: absErrors.length ? Math.max(...absErrors) : NaN,
        backwardSteps: backward,
        zeroSteps: stalls,
    };
}

// The samples of play: the longest run of frames whose song time has
// started, so the countdown before it does not count as jitter. (The test
// takes the samples before it pauses.)
export function SteadyPlay(samples) {
    let best = [];
    let run = [];
    for (const sample of samples) {
        if (sample.song > 0) {
            run.push(sample);
            if (run.length > best.length) best = run;
        } else {
            run = [];
        }
    }
    return best;
}
