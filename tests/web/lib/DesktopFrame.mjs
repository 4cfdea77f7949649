// The desktop build's game frame at the sizes the page drew at, from
// kelno_game_frame_bench (bench/render/GameFrameBench.cpp), which times the
// same share of a frame as the page's own figure: the scene's frame plus
// issuing its drawing, on the first bundled level in play.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';

// { "WxH": { cpuMs, withFinishMs } } for each size, or an error text.
export function DesktopFrameMs(bench, sizes) {
    if (!existsSync(bench)) return { error: `no ${bench} (build the release tree first)` };
    const result = spawnSync(bench, ['--benchmark_format=json'], {
        encoding: 'utf8',
        timeout: 120_000,
        env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', KELNO_FRAME_BENCH_SIZES: sizes.join(',') },
    });
    if (result.status !== 0) return { error: `${bench} failed (exit ${result.status ?? result.signal}): ${result.stderr.trim().slice(-400)}` };
    const frames = {};
    for (const run of JSON.parse(result.stdout).benchmarks ?? []) {
        const size = /GameFrame\/(\d+x\d+)/.exec(run.name)?.[1];
        if (size && run.error_occurred !== true) frames[size] = { cpuMs: run.median_ms, withFinishMs: run.with_finish_ms };
    }
    return { frames };
}
