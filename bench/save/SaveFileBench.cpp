// Saving and loading 10,000 cells (half integers, half texts, ids shaped like
// the game's "<track>_HIGHSCORE" / "<track>_RANK"): the encoding alone, the
// decoding alone, and the store's whole Save (atomic replacement with its
// flush to disk) and Load.
#include "platform/core/Scene.h"
#include "platform/files/TemporaryFolder.h"
#include "save/GorvaSaveData.h"
#include "formats/SaveFile.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace {

constexpr int c_cells = 10000;

struct Lists {
    ZRM::CellList<ZRM::IntCell> Ints;
    ZRM::CellList<ZRM::StringCell> Strings;
};

// Each pass adds one cell to both lists, so half of c_cells passes give c_cells in total. For i =
// 7 the cells are "Song 00007_HIGHSCORE" with 259 and "Song 00007_RANK" with "B". The index keeps
// the ids distinct, and the fixed pattern gives every benchmark the same data.
Lists MakeLists() {
    Lists lists;
    for (int i = 0; i < c_cells / 2; ++i) {
        lists.Ints.Add({fmt::format("Song {:05}_HIGHSCORE", i), i * 37});
        lists.Strings.Add({fmt::format("Song {:05}_RANK", i), std::string(1, "SABCD"[i % 5])});
    }
    return lists;
}

void BM_EncodeSaveFile(benchmark::State& state) {
    Lists lists = MakeLists();
    for (auto _ : state) benchmark::DoNotOptimize(kelno::formats::WriteSaveFile(lists.Ints, lists.Strings));
    state.SetItemsProcessed(state.iterations() * c_cells);
}
BENCHMARK(BM_EncodeSaveFile)->Unit(benchmark::kMicrosecond);

void BM_DecodeSaveFile(benchmark::State& state) {
    Lists lists = MakeLists();
    std::vector<uint8_t> bytes = kelno::formats::WriteSaveFile(lists.Ints, lists.Strings);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) benchmark::DoNotOptimize(kelno::formats::ReadSaveFile(bytes));
    state.SetItemsProcessed(state.iterations() * c_cells);
}
BENCHMARK(BM_DecodeSaveFile)->Unit(benchmark::kMicrosecond);

// Members are destroyed in reverse order, so the scene goes before the folder that holds its save
// file. Store is a plain pointer to a component added to an object of that scene, valid only while
// the scene keeps it.
struct StoreOnDisk {
    platform::TemporaryFolder Folder;
    platform::Scene Scene;
    ZRM::GorvaSaveData* Store = nullptr;

    StoreOnDisk() {
        Store = &Scene.CreateObject("Save data").AddComponent<ZRM::GorvaSaveData>(Folder.Path() / "playerData.save");
        Lists lists = MakeLists();
        for (const ZRM::IntCell& cell : lists.Ints) Store->SetIntValueInternal(cell.Id, cell.Value, false);
        for (const ZRM::StringCell& cell : lists.Strings) Store->SetStringValueInternal(cell.Id, cell.Value, false);
    }
};

void BM_StoreSave(benchmark::State& state) {
    StoreOnDisk disk;
    for (auto _ : state)
        if (!disk.Store->SaveInternal()) state.SkipWithError("the save failed");
    state.SetItemsProcessed(state.iterations() * c_cells);
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMicrosecond);

void BM_StoreLoad(benchmark::State& state) {
    StoreOnDisk disk;
    // The file must exist before the timed loads; this save writes it outside the measurement.
    if (!disk.Store->SaveInternal()) state.SkipWithError("the save failed");
    for (auto _ : state) {
        disk.Store->LoadInternal();
        benchmark::DoNotOptimize(disk.Store->IntCells().Count());
    }
    // Checked once, after the last load: 5,000 integers and 5,000 texts must add up to c_cells, so
    // a load that dropped or doubled cells fails the run instead of reporting a misleading time.
    if (disk.Store->IntCells().Count() + disk.Store->StringCells().Count() != c_cells)
        state.SkipWithError("lost cells");
    state.SetItemsProcessed(state.iterations() * c_cells);
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
