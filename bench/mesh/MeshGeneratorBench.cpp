// One million quads through the accumulator and into an engine mesh.
// Peak memory: run one benchmark at a time (--benchmark_filter) under
// /usr/bin/time -v; the peak_rss_mb counter reads the same figure from inside.
#include "mesh/MeshGenerator.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using kelno::MeshGenerator;
using platform::Vector3;

constexpr int c_quads = 1000000;

// A 1000 x 1000 grid of unit quads, each with its own four vertices.
void AccumulateQuads(int count) {
    MeshGenerator::StartNewMesh();
    const platform::Color32 color(200, 180, 40, 255);
    for (int i = 0; i < count; ++i) {
        const float x = float(i % 1000), y = float(i / 1000);
        MeshGenerator::AddQuad(Vector3(x, y, 0), Vector3(x, y + 1, 0), Vector3(x + 1, y + 1, 0), Vector3(x + 1, y, 0),
                               color);
    }
}

void ReportPeak(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["quads"] = c_quads;
}

void BM_AccumulateQuads(benchmark::State& state) {
    for (auto _ : state) {
        AccumulateQuads(c_quads);
        benchmark::DoNotOptimize(MeshGenerator::Verts().data());
    }
    ReportPeak(state);
}
BENCHMARK(BM_AccumulateQuads)->Unit(benchmark::kMillisecond);

void BM_BuildMesh(benchmark::State& state) {
    AccumulateQuads(c_quads);
    for (auto _ : state) {
        auto mesh = MeshGenerator::BuildMesh();
        benchmark::DoNotOptimize(mesh.get());
    }
    ReportPeak(state);
}
BENCHMARK(BM_BuildMesh)->Unit(benchmark::kMillisecond);

void BM_AccumulateAndBuild(benchmark::State& state) {
    for (auto _ : state) {
        AccumulateQuads(c_quads);
        auto mesh = MeshGenerator::BuildMesh();
        benchmark::DoNotOptimize(mesh.get());
    }
    ReportPeak(state);
}
BENCHMARK(BM_AccumulateAndBuild)->Unit(benchmark::kMillisecond);

void BM_AccumulateBuildAndRecalculate(benchmark::State& state) {
    for (auto _ : state) {
        AccumulateQuads(c_quads);
        auto mesh = MeshGenerator::BuildMesh();
        mesh->RecalculateBounds();
        mesh->RecalculateNormals();
        mesh->RecalculateTangents();
        benchmark::DoNotOptimize(mesh.get());
    }
    ReportPeak(state);
}
BENCHMARK(BM_AccumulateBuildAndRecalculate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
