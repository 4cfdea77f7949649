#pragma once
// Songs with a known truth for measuring the analyzer: composer songs of
// 20-40 s over tempi from 70 to 180, some changing tempo, some opening with
// silence or noise before the first beat, in the three styles (their own
// instruments and mixes), at several sample rates and in several file formats.
#include "composer/Composition.h"
#include "composer/SongPlan.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kelno::analysis::test {

enum class eLeadIn { None, Silence, Noise };

struct CorpusSong {
    composer::SongPlan Plan;
    int SampleRate = 44100;
    int Channels = 1;
    std::string Extension = "wav";  // wav, flac or ogg
    eLeadIn LeadIn = eLeadIn::None;
    double LeadInSeconds = 0.0;
};

// What the file holds, in the file's time (the lead-in included).
struct CorpusTruth {
    std::vector<double> Beats;  // every beat of the grid, the ending's and tail's included
    std::vector<composer::Note> Lead;
    std::vector<double> Tempi;  // of the sections, in order
    double Seconds = 0.0;
};

std::vector<CorpusSong> AnalysisCorpus();
CorpusTruth TruthOf(const CorpusSong& song, const composer::Composition& composition);
// Composes, renders and writes the song as FILE in folder; returns its path (empty and error on failure).
std::filesystem::path WriteCorpusSong(const CorpusSong& song, const std::filesystem::path& folder,
                                      composer::Composition& composition, std::string& error);

}  // namespace kelno::analysis::test
