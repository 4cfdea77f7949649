#include "game/LevelLoader.h"
#include "platform/audio/AudioStream.h"

#include "../support/OddFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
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
    // The process id and the test's name keep the folders of test processes running side by side
    // apart.
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("kelno-levels-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, since fs::copy
        // fails on a file that already exists.
        fs::remove_all(m_root);
        // The levels sit one folder below the root, so a test can place a file outside the level
        // folder that TearDown still removes.
        m_folder = m_root / "levels";
        fs::create_directories(m_folder);
        for (const auto& entry : fs::directory_iterator(c_demo))
            fs::copy(entry.path(), m_folder / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path Write(const std::string& name, const std::string& text) {
        fs::path path = m_folder / name;
        // The temporary stream closes at the end of this statement, so the text is written out
        // before a loader opens the path. Opening truncates, so writing to the name of a copied
        // demo file replaces its content.
        std::ofstream(path) << text;
        return path;
    }
    // An argument replaces the whole set of fields and is not merged with it, so a case that names
    // two fields leaves the others missing. An empty argument gives a complete level.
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
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    const LevelScriptable& level = **loaded;
    EXPECT_EQ(level.TrackName, "Demo");
    EXPECT_EQ(level.MelodyData->Name(), "demo_melody");
    EXPECT_EQ(level.SegmentsData->Data().front().Value, 120.0f);
    EXPECT_EQ(level.EnergyData->DataInterpretation, eKelnoAudioDataInterpretation::Continuous);
    ASSERT_TRUE(level.AudioClip);
    EXPECT_EQ(level.AudioClip->Name(), "song");
    EXPECT_NEAR(level.AudioClip->Length(), 12.0f, 1e-4f);
    EXPECT_FALSE(level.AudioClip->Decoded());  // streamed as it plays
    EXPECT_TRUE(level.AudioClip->Streamed());

    // The default loader above leaves the clip to be streamed; this one must hold the samples in
    // memory, 24000 of them for 12 s.
    LevelLoader decoding(platform::eClipDecoding::Full);
    auto full = decoding.Load(c_demo / "demo.level.json");
    ASSERT_TRUE(full.Ok());
    EXPECT_EQ((*full)->AudioClip->Samples().size(), 24000u);
}

TEST_F(LevelFolder, BadLevelsFailWithTheFileAndTheProblem) {
    struct Case {
        const char* name;
        std::string text;
        std::string problem;
    } cases[] = {
        {"invalid.level.json", "{\"trackName\": ", "invalid JSON: parse error at line 1, column 15"},
        {"array.level.json", "[1, 2]", "a level is a JSON object"},
        {"missing.level.json", Level(R"("trackName": "T", "melody": "melody.stream.json")"),
         "missing field \"energy\""},
        {"type.level.json", Level(R"("trackName": 5)"), "field \"trackName\" must be a string"},
        {"escape.level.json",
         Level(R"("trackName": "T", "melody": "../outside.stream.json", "energy": "energy.stream.json",
            "segments": "segments.stream.json", "equalizer": "equalizer.stream.json", "audio": "song.wav")"),
         "leaves the folder"},
        {"absolute.level.json", Level(R"("trackName": "T", "melody": "/etc/passwd", "energy": "energy.stream.json",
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
        EXPECT_NE(loaded.Error().find(path.string()), std::string::npos) << loaded.Error();
        EXPECT_NE(loaded.Error().find(c.problem), std::string::npos) << c.name << ": " << loaded.Error();
    }
    LevelLoadResult unreadable = LevelLoader().Load(m_folder / "absent.level.json");
    EXPECT_NE(unreadable.Error().find("cannot open the level file"), std::string::npos);
}

TEST_F(LevelFolder, LevelsWithoutAPositiveTempoAreRefused) {
    // A cell lists time, value and secondary value, so the second case starts at tempo 120 and
    // drops to 0 at 3 s. Cells are counted from zero in the error, which therefore names cell 1.
    struct Case {
        const char* cells;
        const char* problem;
    } cases[] = {
        {"[]", "the segments stream has no cell"},
        {"[[0, 120, 0], [3, 0, 0]]", "segments cell 1 has tempo"},
        {"[[0, -60, 0]]", "segments cell 0 has tempo"},
    };
    for (const auto& c : cases) {
        Write("segments.stream.json", std::string(R"({"interpretation": "SingleEvents", "cells": )") + c.cells + "}");
        fs::path path = Write("t.level.json", Level(""));
        // The segments file is rewritten for each case, and one loader can share a stream between
        // levels, as the folder test shows. A new loader makes sure the current text is read.
        LevelLoadResult loaded = LevelLoader().Load(path);
        EXPECT_FALSE(loaded.Ok()) << c.cells;
        EXPECT_NE(loaded.Error().find(c.problem), std::string::npos) << loaded.Error();
    }
}

TEST_F(LevelFolder, AFolderLosesOnlyItsBadLevelsAndSharesStreams) {
    // With the demo level gone, a, b and c are the levels left to find. The demo's streams and
    // song stay, because a and c refer to them.
    fs::remove(m_folder / "demo.level.json");
    Write("a.level.json", Level(""));
    Write("b.level.json", "not json");
    Write("c.level.json", Level(""));
    // Neither this file nor the stream files beside it may add a level or an error to the counts
    // below.
    Write("notes.txt", "ignored");
    LevelSet set = LevelLoader().LoadFolder(m_folder);
    ASSERT_EQ(set.Levels.size(), 2u);
    ASSERT_EQ(set.Errors.size(), 1u);
    EXPECT_NE(set.Errors[0].find("b.level.json"), std::string::npos);
    // Directory iteration has no specified order, so finding a first means that the loader puts
    // the levels in order itself.
    EXPECT_EQ(set.Levels[0]->SourcePath.filename(), "a.level.json");
    // One stream asset, one clock: both levels hold the same instance.
    EXPECT_EQ(set.Levels[0]->MelodyData, set.Levels[1]->MelodyData);
    EXPECT_EQ(set.Levels[0]->AudioClip, set.Levels[1]->AudioClip);

    // A folder that does not exist is reported as an entry in the same set, not as an exception.
    LevelSet missing = LevelLoader().LoadFolder(m_root / "nowhere");
    EXPECT_TRUE(missing.Levels.empty());
    ASSERT_EQ(missing.Errors.size(), 1u);
}

// A 16-bit mono PCM WAV file of silence.
std::string Wav(uint32_t sampleRate, uint32_t frames) {
    // RIFF numbers are little-endian, so the bytes are written from the lowest up, whatever the
    // machine's own order.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const uint32_t data = frames * 2;
    // The RIFF size counts what follows it, 36 bytes of headers plus the data: 7201 frames make
    // 14402 data bytes and a size of 14438. The fields after the sample rate follow from 2 bytes a
    // frame: bytes per second, bytes per frame, bits per sample.
    return "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(sampleRate) + u32(sampleRate * 2) +
           u16(2) + u16(16) + "data" + u32(data) + std::string(data, '\0');
}

std::string Prefix(const fs::path& file, size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(bytes));
    // Cuts the text to what was really read: a file shorter than asked gives all its bytes, and
    // one that cannot be opened gives an empty string.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

TEST_F(LevelFolder, CutOffAudioGivesWhatDecodesOrAClearErrorNeverAThrow) {
    const fs::path ogg = fs::path(KELNO_TEST_DATA_DIR) / "../assets/levels/neon-steps.ogg";
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Playable;  // some sound decodes
    };
    const std::vector<Case> cases = {
        {"an OGG cut inside its headers", Prefix(ogg, 3000), false},
        // The headers end at 3266 bytes; the whole packets of the first audio page after them decode.
        {"4 KB of an OGG", Prefix(ogg, 4096), true},
        {"64 KB of an OGG", Prefix(ogg, 65536), true},
        {"a 44-byte WAV", Prefix(c_demo / "song.wav", 44), false},
        {"a WAV cut inside its samples", Prefix(c_demo / "song.wav", 20000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Write("cut.ogg", c.Bytes);
        fs::path level = Write("cut.level.json", Level(R"("trackName": "T", "melody": "melody.stream.json",
            "energy": "energy.stream.json", "segments": "segments.stream.json", "equalizer": "equalizer.stream.json",
            "audio": "cut.ogg")"));
        for (platform::eClipDecoding decoding : {platform::eClipDecoding::Streamed, platform::eClipDecoding::Full}) {
            LevelLoadResult loaded = LevelLoader(decoding).Load(level);
            EXPECT_EQ(loaded.Ok(), c.Playable) << loaded.Error();
            if (!loaded.Ok()) {
                EXPECT_NE(loaded.Error().find("cut.ogg"), std::string::npos) << loaded.Error();
                continue;
            }
            const platform::AudioClip& clip = *(*loaded)->AudioClip;
            EXPECT_GT(clip.Length(), 0.0f);
            EXPECT_LT(clip.Length(), 100.0f);
            if (decoding == platform::eClipDecoding::Full) {
                EXPECT_EQ(clip.Samples().size(), clip.Frames() * static_cast<std::size_t>(clip.Channels()));
                continue;
            }
            // Streamed, every frame the clip counts decodes, up to the last.
            platform::Result<std::unique_ptr<platform::AudioStreamDecoder>> decoder = clip.OpenStream();
            ASSERT_TRUE(decoder) << decoder.Error();
            platform::AudioStream stream(std::move(*decoder), clip.Frames(), clip.Name());
            EXPECT_NE(stream.Frame(clip.Frames() - 1), nullptr);
            EXPECT_EQ(stream.Frame(clip.Frames()), nullptr);
        }
    }
}

TEST_F(LevelFolder, AFifoAsLevelStreamOrSongIsRefusedWithoutWaiting) {
    // A plain open of a FIFO for reading blocks until something opens its other end, so a loader
    // that treated it as an ordinary file would hang.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"demo.level.json", "demo.level.json"},
        {"melody.stream.json", "stream \"melody\""},
        {"equalizer.stream.json", "stream \"equalizer\""},
        {"song.wav", "audio"},
    };
    for (const auto& [name, what] : cases) {
        SCOPED_TRACE(name);
        // Brings back the file that the previous case replaced with a FIFO, which would otherwise
        // stop this load as well.
        TearDown();
        SetUp();
        fs::remove(m_folder / name);
        kelno::testing::MakeFifo(m_folder / name);
        // Starts as a failure, so that a load cut short by the time limit leaves a readable error
        // for the checks below.
        LevelLoadResult loaded = platform::Fail("the load did not finish");
        EXPECT_TRUE(kelno::testing::FinishesWithin(std::chrono::seconds(20), {m_folder / name},
                                                   [&] { loaded = LevelLoader().Load(m_folder / "demo.level.json"); }));
        EXPECT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.Error().find(what), std::string::npos) << loaded.Error();
        EXPECT_NE(loaded.Error().find("it is a FIFO, not a regular file"), std::string::npos) << loaded.Error();
    }
}

TEST_F(LevelFolder, StreamsAndSongsLongerThanALevelMayBeAreRefused) {
    // The object is left open after the comma; each case adds its own duration and the closing
    // brace.
    const std::string melody =
        R"({"interpretation": "SingleEvents", "minValue": 0, "maxValue": 1, "cells": [[0.5, 1, 0]], )";
    struct Case {
        const char* Name;
        std::string File;
        std::string Text;
        std::string Problem;  // empty: the level loads
    };
    // Time stamps are limited apart from the duration: the equalizer case claims 10 s but has a
    // cell at 1e9 s. 3e38 still fits a float, so it tests the limit and not the number parser. At
    // 1 Hz a clip of 7201 s takes just 14446 bytes. A melody of exactly 7200 s loads, so the limit
    // is inclusive.
    const std::vector<Case> cases = {
        {"melody of 1e5 s", "melody.stream.json", melody + R"("duration": 1e5})",
         "stream \"melody\" (melody.stream.json): its duration"},
        {"melody of 1e9 s", "melody.stream.json", melody + R"("duration": 1e9})",
         "longer than the 7200 s a level may last"},
        {"melody of 3e38 s", "melody.stream.json", melody + R"("duration": 3e38})", "stream \"melody\""},
        {"energy of 1e9 s", "energy.stream.json", R"({"interpretation": 1, "duration": 1e9, "cells": []})",
         "stream \"energy\""},
        {"a time stamp at 1e9 s", "equalizer.stream.json",
         R"({"interpretation": 1, "duration": 10, "cells": [[0, 1, 0], [1e9, 1, 0]]})", "cell 1 has time stamp"},
        {"a time stamp far before the start", "energy.stream.json",
         R"({"interpretation": 1, "duration": 10, "cells": [[-3e38, 1, 0]]})", "cell 0 has time stamp"},
        {"a 1-Hz clip of 7201 s", "song.wav", Wav(1, 7201), "longer than the 7200 s a clip may"},
        // Longer than the clip, and as long as a level may be, are both fine.
        {"melody past its clip", "melody.stream.json", melody + R"("duration": 150})", ""},
        {"melody of 7200 s", "melody.stream.json", melody + R"("duration": 7200})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts from intact files again; the cases that should load would otherwise fail on an
        // overlong stream left by an earlier one.
        TearDown();
        SetUp();
        Write(c.File, c.Text);
        LevelLoadResult loaded = LevelLoader().Load(m_folder / "demo.level.json");
        if (c.Problem.empty()) {
            EXPECT_TRUE(loaded.Ok()) << loaded.Error();
            continue;
        }
        EXPECT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.Error().find(c.Problem), std::string::npos) << loaded.Error();
    }
}

TEST_F(LevelFolder, ATempoMustFitTheTracksWholeNumber) {
    // 2147483648 is 2 to the power 31, one more than a signed 32-bit integer can hold. Floats just
    // below it are 128 apart, so 2147483520 is the largest float that still fits and must load. A
    // tempo of 0.5 is positive and loads too, even though it is below one.
    struct Case {
        const char* Tempo;
        bool Loads;
    } cases[] = {{"1e10", false},      {"2147483648", false}, {"3e38", false},
                 {"2147483520", true}, {"600", true},         {"0.5", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tempo);
        Write("segments.stream.json",
              std::string(R"({"interpretation": 0, "duration": 6, "cells": [[0, )") + c.Tempo + ", 0]]}");
        LevelLoadResult loaded = LevelLoader().Load(m_folder / "demo.level.json");
        EXPECT_EQ(loaded.Ok(), c.Loads) << loaded.Error();
        if (!c.Loads) {
            EXPECT_NE(loaded.Error().find("below 2147483648"), std::string::npos) << loaded.Error();
        }
    }
}

// The table the browser test loads too (tests/game/bad-levels.json): the same
// bad files must be refused with the same problem on both.
TEST(LevelLoaderBadFiles, EveryCaseOfTheSharedTableIsRefusedWithItsProblem) {
    const fs::path tests = KELNO_TEST_DATA_DIR;
    const nlohmann::json table = nlohmann::json::parse(std::ifstream(tests / "game/bad-levels.json"));
    const fs::path base = tests / table.at("base").get<std::string>();
    const fs::path root = fs::temp_directory_path() / ("kelno-bad-levels-" + std::to_string(::getpid()));
    fs::remove_all(root);
    int index = 0;
    for (const nlohmann::json& c : table.at("cases")) {
        const std::string name = c.at("name").get<std::string>();
        const fs::path folder = root / std::to_string(index++);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(base.parent_path()))
            fs::copy(entry.path(), folder / entry.path().filename());
        const fs::path level = folder / base.filename();
        if (c.contains("levelText")) {
            std::ofstream(level, std::ios::trunc) << c["levelText"].get<std::string>();
        } else if (c.contains("level")) {
            nlohmann::json fields = nlohmann::json::parse(std::ifstream(level));
            fields.merge_patch(c["level"]);
            std::ofstream(level, std::ios::trunc) << fields.dump();
        }
        const nlohmann::json files = c.value("files", nlohmann::json::object());
        for (const auto& [file, text] : files.items())
            std::ofstream(folder / file, std::ios::trunc | std::ios::binary) << text.get<std::string>();
        const LevelLoadResult loaded = LevelLoader().Load(level);
        ASSERT_FALSE(loaded.Ok()) << name;
        EXPECT_THAT(loaded.Error(), ::testing::HasSubstr(c.at("problem").get<std::string>())) << name;
        EXPECT_THAT(loaded.Error(), ::testing::StartsWith(folder.string())) << name;
    }
    EXPECT_GT(index, 0);
    fs::remove_all(root);
}

}  // namespace
}  // namespace kelno
