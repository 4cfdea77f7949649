#include "composer/SongLevel.h"
#include "composer/SongRenderer.h"

#include "game/LevelLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace kelno::composer {
namespace {
namespace fs = std::filesystem;
using formats::LevelStreams;
using formats::LevelWriteResult;

TEST(LevelWriter, WritesALevelThatTheGameLoads) {
    Composition song;
    song.Name = "tiny";
    song.Title = "Tiny Song";
    song.Style = eStyle::House;
    song.Seed = 3;
    song.Sections = {{"a", 0.0, 120.0, 1}, {"b", 2.0, 150.0, 1}};
    song.Length = 3.6;
    for (int beat = 0; beat < 4; ++beat) {
        song.Notes.push_back({eVoice::Kick, beat * 0.5, 0.25, 0, 1.0f});
        song.Notes.push_back({eVoice::Lead, beat * 0.5, 0.4, 70 + 2 * beat, 0.8f});
    }
    const SongRenderer renderer(22050);
    const std::vector<float> audio = renderer.Render(song);
    const LevelStreams streams = SongLevel::Streams(song, audio, renderer.SampleRate());

    const fs::path folder = fs::temp_directory_path() / ("kelno-level-writer-" + std::to_string(::getpid())) / "out";
    const LevelWriteResult written = SongLevel::Write(folder, song, audio, renderer.SampleRate(), streams);
    ASSERT_TRUE(written.Ok()) << written.Error();
    EXPECT_EQ(written->size(), 6u);
    EXPECT_EQ(written->front(), folder / "tiny.level.json");

    LevelLoader loader(platform::eClipDecoding::Full);
    const LevelLoadResult loaded = loader.Load(folder / "tiny.level.json");
    fs::remove_all(folder.parent_path());
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    const LevelScriptable& level = **loaded;
    EXPECT_EQ(level.TrackName, "Tiny Song");
    EXPECT_EQ(level.MelodyData->Name(), "tiny_melody");
    EXPECT_EQ(level.MelodyData->Data(), streams.Melody->Data());
    EXPECT_EQ(level.SegmentsData->Data(), streams.Segments->Data());
    EXPECT_EQ(level.EnergyData->Data(), streams.Energy->Data());
    EXPECT_EQ(level.EqualizerData->Data(), streams.Equalizer->Data());
    EXPECT_EQ(level.AudioClip->Name(), "tiny");
    EXPECT_EQ(level.AudioClip->Frames(), audio.size());
    EXPECT_EQ(level.AudioClip->Frequency(), 22050);
}

TEST(LevelWriter, ReportsAFolderItCannotMake) {
    Composition song;
    song.Name = "x";
    song.Sections = {{"a", 0.0, 120.0, 1}};
    song.Length = 2.0;
    const LevelWriteResult written =
        SongLevel::Write("/proc/kelno-cannot-be-here", song, {}, 22050, SongLevel::Streams(song, {}, 22050));
    EXPECT_FALSE(written.Ok());
    EXPECT_NE(written.Error().find("/proc/kelno-cannot-be-here"), std::string::npos) << written.Error();
}

}  // namespace
}  // namespace kelno::composer
