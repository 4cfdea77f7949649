// `kelno showcase NAME --dump` prints what the field descriptions say, as JSON
// a test or a bug report can read, without a window.
#include "CommandRun.h"
#include "platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

namespace kelno {
namespace {

using testing::RunCommand;

// The first component of that type anywhere under `object`, or nullptr.
const nlohmann::json* FindComponent(const nlohmann::json& object, const std::string& type) {
    for (const auto& component : object["components"])
        if (component["type"] == type) return &component;
    for (const auto& child : object["children"])
        if (const nlohmann::json* found = FindComponent(child, type)) return found;
    return nullptr;
}

TEST(ShowcaseDump, PrintsAStationsFieldsAndStreamWindowAsJson) {
    platform::TemporaryFolder folder;
    const testing::CommandRun run = RunCommand({KELNO_COMMAND, "showcase", "ring", "--dump"}, folder.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const nlohmann::json dump = nlohmann::json::parse(run.Out);
    EXPECT_EQ(dump["station"], "ring");
    const nlohmann::json* ring = FindComponent(dump["content"], "RingVisualizer");
    ASSERT_NE(ring, nullptr) << run.Out;
    const nlohmann::json& fields = (*ring)["fields"];
    EXPECT_EQ(fields["m_pointsCount"], 32);
    EXPECT_EQ(fields["m_affectedAngleBehaviour"], "HalfSineSpike");
    EXPECT_EQ(fields["m_singleVisualizerPrefab"], "Bar");
    EXPECT_EQ(fields["m_dataStream"], "Live Spectrum");
    // The live spectrum: one event per band in the window.
    EXPECT_EQ((*ring)["stream"]["events"].size(), 64u);
    EXPECT_EQ((*ring)["stream"]["normalizedEvents"].size(), 64u);
}

TEST(ShowcaseDump, ShowsTheAskedMomentOfAnyLevelsSongInShortNumbers) {
    platform::TemporaryFolder folder;
    const testing::CommandRun run = RunCommand(
        {KELNO_COMMAND, "showcase", "ring", "--dump", "--time", "7.3", "--song", "skyline-rush"}, folder.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Out.find("\"songTime\": 7.3,"), std::string::npos) << run.Out.substr(0, 200);
    // A float prints as the fewest digits that read back to it: never more than nine significant ones.
    const std::regex number("[0-9][0-9.]*");
    for (auto it = std::sregex_iterator(run.Out.begin(), run.Out.end(), number); it != std::sregex_iterator(); ++it) {
        std::string digits;
        for (char c : it->str())
            if (c != '.' && (c != '0' || !digits.empty())) digits += c;
        EXPECT_LE(digits.size(), 9u) << it->str();
    }
    const nlohmann::json dump = nlohmann::json::parse(run.Out);
    const nlohmann::json* ring = FindComponent(dump["content"], "RingVisualizer");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ((*ring)["fields"]["m_falloffSpeed"].dump(), "1.5");
    EXPECT_NEAR((*ring)["stream"]["clock"].get<double>(), 7.3, 0.05);

    for (const char* bad : {"-1", "1e9", "nan"}) {
        const testing::CommandRun refused =
            RunCommand({KELNO_COMMAND, "showcase", "ring", "--dump", "--time", bad}, folder.Path());
        EXPECT_EQ(refused.ExitCode, 1) << bad;
        EXPECT_NE(refused.Err.find("--time"), std::string::npos) << bad << ": " << refused.Err;
    }
}

TEST(ShowcaseDump, NeedsAKnownStation) {
    platform::TemporaryFolder folder;
    for (const std::vector<std::string>& args : {std::vector<std::string>{KELNO_COMMAND, "showcase", "--dump"},
                                                 {KELNO_COMMAND, "showcase", "nosuch", "--dump"}}) {
        const testing::CommandRun run = RunCommand(args, folder.Path());
        EXPECT_EQ(run.ExitCode, 1) << args.size();
        EXPECT_TRUE(run.Out.empty()) << run.Out;
        EXPECT_NE(run.Err.find("kelno showcase:"), std::string::npos) << run.Err;
    }
}

}  // namespace
}  // namespace kelno
