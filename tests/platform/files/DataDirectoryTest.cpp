/*
 * Checks how the data directory is chosen from three environment variables, and that it is created
 * or an error returned. Each case points the variables into a fresh scratch folder through
 * ScopedEnvironment, calls DataDirectory::Path and compares the result with a path below that
 * folder.
 */
#include "platform/files/DataDirectory.h"
#include "platform/files/TemporaryFolder.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

struct DirectoryCase {
    const char* Name;
    // In these three fields an absent value clears the variable, while an empty string sets it to
    // nothing.
    std::optional<std::string> KelnoDataDir;  // relative to the scratch folder
    std::optional<std::string> XdgDataHome;   // relative to the scratch folder unless it starts with '.'
    std::optional<std::string> Home;
    const char* Expected;  // relative to the scratch folder
};

// The override is taken as it stands, so "own" stays "own", while the XDG folder gets "kelno"
// appended and the home folder ".local/share/kelno".
const DirectoryCase c_cases[] = {
    {"override wins", "own", "xdg", "home", "own"},
    {"empty override is unset", "", "xdg", "home", "xdg/kelno"},
    {"xdg data home", std::nullopt, "xdg", "home", "xdg/kelno"},
    {"relative xdg is ignored", std::nullopt, "./relative", "home", "home/.local/share/kelno"},
    {"home fallback", std::nullopt, std::nullopt, "home", "home/.local/share/kelno"},
};

TEST(DataDirectory, ChoosesTheFolderByEnvironmentAndCreatesIt) {
    for (const DirectoryCase& test : c_cases) {
        SCOPED_TRACE(test.Name);
        TemporaryFolder scratch;
        ASSERT_FALSE(scratch.Path().empty());
        // Makes a value absolute below the scratch folder. Absent, empty and dotted values pass
        // through unchanged, since those are the very forms under test.
        auto under = [&](const std::optional<std::string>& part) -> std::optional<std::string> {
            if (!part || part->empty() || (*part)[0] == '.') return part;
            return (scratch.Path() / *part).string();
        };
        // Declared after scratch, so the variables are put back before the folder object is
        // destroyed. All three are set in each case, which keeps the real environment of the test
        // run out of the result.
        testing::ScopedEnvironment environment;
        environment.Set("KELNO_DATA_DIR", under(test.KelnoDataDir));
        environment.Set("XDG_DATA_HOME", under(test.XdgDataHome));
        environment.Set("HOME", under(test.Home));
        Result<fs::path> folder = DataDirectory::Path();
        ASSERT_TRUE(folder) << folder.Error();
        EXPECT_EQ(*folder, scratch.Path() / test.Expected);
        EXPECT_TRUE(fs::is_directory(*folder));
    }
}

TEST(DataDirectory, AFileInTheWayIsAnError) {
    TemporaryFolder scratch;
    fs::path blocked = scratch.Path() / "blocked";
    // The unnamed stream closes at the end of this statement, so the file exists before Path runs.
    // A regular file as parent makes creating the folder fail whatever rights the process has.
    std::ofstream(blocked) << "x";
    testing::ScopedEnvironment environment;
    environment.Set("KELNO_DATA_DIR", (blocked / "kelno").string());
    Result<fs::path> folder = DataDirectory::Path();
    EXPECT_FALSE(folder);
    EXPECT_NE(folder.Error().find("cannot make the data directory"), std::string::npos) << folder.Error();
}

}  // namespace
}  // namespace platform
