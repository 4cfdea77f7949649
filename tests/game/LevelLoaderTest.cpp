#include "game/LevelLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace kelno {
namespace {
namespace fs = std::filesystem;

const fs::path c_demo = fs::path(KELNO_TEST_DATA_DIR) / "game/levels/demo";

// A scratch copy of the demo level's folder, for levels that break one thing.
class LevelFolder : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("kelno-levels-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        m_folder = m_root / "levels";
        fs::create_directories(m_folder);
        for (const auto& entry : fs::directory_iterator(c_demo)) fs::copy(entry.path(), m_folder / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path Write(const std::string& name, const std::string& text) {
        fs::path path = m_folder / name;
        std::ofstream(path) << text;
        return path;
    }
    static std::string Level(const std::string& overrides) {
        std::string fields = R"("trackName": "T", "melody": "melody.stream.json", "energy": "energy.stream.json",
            "segments": "segments.stream.json", "equalizer": "equalizer.stream.json", "audio": "song.wav")";
        return "{" + (overrides.empty() ? fields : overrides) + "}";
    }

    fs::path m_root;
    fs::path m_folder;
};

TEST_F(LevelFolder, LoadsTheDemoLevelWithItsStreamsAndClipLength) {
    LevelLoader loader;
    LevelLoadResult loaded = loader.Load(c_demo / "demo.level.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.Error;
    const LevelScriptable& level = *loaded.Level;
    EXPECT_EQ(level.TrackName, "Demo");
    EXPECT_EQ(level.MelodyData->Name(), "demo_melody");
    EXPECT_EQ(level.SegmentsData->Data().front().Value, 120.0f);
    EXPECT_EQ(level.EnergyData->DataInterpretation, eKelnoAudioDataInterpretation::Continuous);
    ASSERT_TRUE(level.AudioClip);
    EXPECT_EQ(level.AudioClip->Name(), "song");
    EXPECT_NEAR(level.AudioClip->Length(), 12.0f, 1e-4f);
    EXPECT_FALSE(level.AudioClip->Decoded());  // length only until it plays

    LevelLoader decoding(platform::eClipDecoding::Full);
    auto full = decoding.Load(c_demo / "demo.level.json");
    ASSERT_TRUE(full.Ok());
    EXPECT_EQ(full.Level->AudioClip->Samples().size(), 24000u);
}

TEST_F(LevelFolder, BadLevelsFailWithTheFileAndTheProblem) {
    struct Case {
        const char* name;
        std::string text;
        std::string problem;
    } cases[] = {
        {"invalid.level.json", "{\"trackName\": ", "not valid JSON"},
        {"array.level.json", "[1, 2]", "a level is a JSON object"},
        {"missing.level.json", Level(R"("trackName": "T", "melody": "melody.stream.json")"), "missing field \"energy\""},
        {"type.level.json", Level(R"("trackName": 5)"), "field \"trackName\" must be a string"},
        {"escape.level.json",
         Level(R"("trackName": "T", "melody": "../outside.stream.json", "energy": "energy.stream.json",
            "segments": "segments.stream.json", "equalizer": "equalizer.stream.json", "audio": "song.wav")"),
         "leaves the folder"},
        {"absolute.level.json",
         Level(R"("trackName": "T", "melody": "/etc/passwd", "energy": "energy.stream.json",
            "segments": "segments.stream.json", "equalizer": "equalizer.stream.json", "audio": "song.wav")"),
         "is absolute"},
        {"nostream.level.json",
         Level(R"("trackName": "T", "melody": "nothing.stream.json", "energy": "energy.stream.json",
            "segments": "segments.stream.json", "equalizer": "equalizer.stream.json", "audio": "song.wav")"),
         "stream \"melody\""},
        {"noaudio.level.json",
         Level(R"("trackName": "T", "melody": "melody.stream.json", "energy": "energy.stream.json",
            "segments": "segments.stream.json", "equalizer": "equalizer.stream.json", "audio": "missing.wav")"),
         "no such audio file"},
        {"notaudio.level.json",
         Level(R"("trackName": "T", "melody": "melody.stream.json", "energy": "energy.stream.json",
            "segments": "segments.stream.json", "equalizer": "equalizer.stream.json", "audio": "melody.stream.json")"),
         "cannot decode audio"},
    };
    fs::create_directories(m_root);
    std::ofstream(m_root / "outside.stream.json") << R"({"interpretation": 0, "cells": []})";
    for (const auto& c : cases) {
        fs::path path = Write(c.name, c.text);
        LevelLoadResult loaded = LevelLoader().Load(path);
        EXPECT_FALSE(loaded.Ok()) << c.name;
        EXPECT_NE(loaded.Error.find(path.string()), std::string::npos) << loaded.Error;
        EXPECT_NE(loaded.Error.find(c.problem), std::string::npos) << c.name << ": " << loaded.Error;
    }
    LevelLoadResult unreadable = LevelLoader().Load(m_folder / "absent.level.json");
    EXPECT_NE(unreadable.Error.find("cannot open the level file"), std::string::npos);
}

TEST_F(LevelFolder, LevelsWithoutAPositiveTempoAreRefused) {
    struct Case { const char* cells; const char* problem; } cases[] = {
        {"[]", "the segments stream has no cell"},
        {"[[0, 120, 0], [3, 0, 0]]", "segments cell 1 has tempo"},
        {"[[0, -60, 0]]", "segments cell 0 has tempo"},
    };
    for (const auto& c : cases) {
        Write("segments.stream.json", std::string(R"({"interpretation": "SingleEvents", "cells": )") + c.cells + "}");
        fs::path path = Write("t.level.json", Level(""));
        LevelLoadResult loaded = LevelLoader().Load(path);
        EXPECT_FALSE(loaded.Ok()) << c.cells;
        EXPECT_NE(loaded.Error.find(c.problem), std::string::npos) << loaded.Error;
    }
}

TEST_F(LevelFolder, AFolderLosesOnlyItsBadLevelsAndSharesStreams) {
    fs::remove(m_folder / "demo.level.json");
    Write("a.level.json", Level(""));
    Write("b.level.json", "not json");
    Write("c.level.json", Level(""));
    Write("notes.txt", "ignored");
    LevelSet set = LevelLoader().LoadFolder(m_folder);
    ASSERT_EQ(set.Levels.size(), 2u);
    ASSERT_EQ(set.Errors.size(), 1u);
    EXPECT_NE(set.Errors[0].find("b.level.json"), std::string::npos);
    EXPECT_EQ(set.Levels[0]->SourcePath.filename(), "a.level.json");
    // One stream asset, one clock: both levels hold the same instance.
    EXPECT_EQ(set.Levels[0]->MelodyData, set.Levels[1]->MelodyData);
    EXPECT_EQ(set.Levels[0]->AudioClip, set.Levels[1]->AudioClip);

    LevelSet missing = LevelLoader().LoadFolder(m_root / "nowhere");
    EXPECT_TRUE(missing.Levels.empty());
    ASSERT_EQ(missing.Errors.size(), 1u);
}

}  // namespace
}  // namespace kelno
