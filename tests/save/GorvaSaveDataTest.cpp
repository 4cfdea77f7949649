#include "save/GorvaSaveData.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileBytes.h"
#include "platform/files/TemporaryFolder.h"
#include "formats/SaveFile.h"

#include "../support/OddFiles.h"
#include "SaveTestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <regex>

namespace ZRM {

using kelno::formats::DescribeSaveFile;
using kelno::formats::ReadSaveFile;
using kelno::formats::SaveFileContents;
using kelno::formats::WriteSaveFile;

// Reaches the lists to set a capacity, which no store operation does.
class GorvaSaveDataTestAccess {
public:
    // Returns the store's own list by reference, so a capacity set here is in force at the next
    // save.
    static CellList<IntCell>& IntCells(GorvaSaveData& store) { return store.m_intCells; }
    static CellList<StringCell>& StringCells(GorvaSaveData& store) { return store.m_stringCells; }
};

namespace {

namespace fs = std::filesystem;
using platform::eLogLevel;
using platform::ScopedLogCapture;
using ::testing::ElementsAre;
using testing::ReadFixtureBytes;

class GorvaSaveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no store is pointed at an
        // empty path.
        ASSERT_FALSE(m_folder.Path().empty());
        // Must come before a store is created, since a store loads while it is being added. The
        // final 1 overwrites the value left by an earlier test, including one that pointed the
        // variable somewhere unusable.
        setenv("KELNO_DATA_DIR", m_folder.Path().c_str(), 1);
        GorvaSaveData::SetSaveDataPrefix(std::nullopt);
    }
    // The prefix is static and outlives the stores; a test that stops early on a failed assertion
    // must not pass its prefix on to the next.
    void TearDown() override { GorvaSaveData::SetSaveDataPrefix(std::nullopt); }

    GorvaSaveData& CreateStore() { return m_scene.CreateObject("Save data").AddComponent<GorvaSaveData>(); }
    fs::path SavePath() const { return m_folder.Path() / "playerData.save"; }
    std::vector<uint8_t> FileBytes(const fs::path& path) const {
        platform::Result<std::vector<uint8_t>> bytes = platform::ReadFileBytes(path, 1 << 24);
        EXPECT_TRUE(bytes) << bytes.Error();
        return bytes ? *bytes : std::vector<uint8_t>();
    }
    std::vector<uint8_t> SavedBytes() const { return FileBytes(SavePath()); }
    void WriteSaveFile(const std::vector<uint8_t>& bytes) {
        const platform::Result<void> written = platform::AtomicFileWriter::Replace(SavePath(), bytes);
        ASSERT_TRUE(written) << written.Error();
    }
    std::vector<fs::path> DamagedCopies() const {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(m_folder.Path()))
            if (entry.path().filename().string().rfind("playerData.save.damaged-", 0) == 0)
                copies.push_back(entry.path());
        return copies;
    }

    // Declared before the scene so that it is destroyed after it: the stores in the scene go while
    // their folder still exists.
    platform::TemporaryFolder m_folder;
    platform::Scene m_scene;
};

// Keeps list order, so one comparison checks which cells are left, how many and in what sequence.
std::vector<std::string> Ids(const CellList<IntCell>& cells) {
    std::vector<std::string> ids;
    for (const IntCell& cell : cells) ids.push_back(cell.Id);
    return ids;
}
std::vector<std::string> Ids(const CellList<StringCell>& cells) {
    std::vector<std::string> ids;
    for (const StringCell& cell : cells) ids.push_back(cell.Id);
    return ids;
}

// Lookups and changes -----------------------------------------------------------

TEST_F(GorvaSaveDataTest, GetsOnAnEmptyStoreGiveDefaultsAndCreateNothing) {
    GorvaSaveData& store = CreateStore();
    EXPECT_EQ(GorvaSaveData::GetIntValue("Song_HIGHSCORE", 7), 7);
    // Text lookups take no default from the caller; a missing cell reads as an empty string, not
    // as nullopt.
    EXPECT_EQ(GorvaSaveData::GetStringValue("Song_RANK"), std::optional<std::string>(""));
    EXPECT_EQ(store.IntCells().Count(), 0);
    EXPECT_EQ(store.StringCells().Count(), 0);
}

TEST_F(GorvaSaveDataTest, SetChangesTheCellInPlaceAndWritesOnlyWhenAsked) {
    GorvaSaveData& store = CreateStore();
    // The first call appends the cell and the second finds it by id and overwrites its value, so
    // the count and the version both stay at 1. The last argument alone decides whether the file
    // is written.
    GorvaSaveData::SetIntValue("A", 1, false);
    GorvaSaveData::SetIntValue("A", 2, false);
    ASSERT_EQ(store.IntCells().Count(), 1);
    EXPECT_EQ(store.IntCells()[0], IntCell("A", 2));
    EXPECT_EQ(store.IntCells().Version(), 1);  // changing a cell is no list modification
    EXPECT_FALSE(fs::exists(SavePath()));
    GorvaSaveData::SetIntValue("A", 3, true);
    EXPECT_TRUE(fs::exists(SavePath()));
}

TEST_F(GorvaSaveDataTest, AddAppendsAMissingCellThenAddsWithWrapAround) {
    GorvaSaveData& store = CreateStore();
    // A missing cell is created holding the amount itself, here 5; the second call makes it 10. At
    // the top of the range 2147483647 + 1 becomes -2147483648 instead of stopping at the maximum.
    GorvaSaveData::AddIntValue("B", 5, false);
    EXPECT_EQ(GorvaSaveData::GetIntValue("B", 0), 5);
    GorvaSaveData::AddIntValue("B", 5, false);
    EXPECT_EQ(GorvaSaveData::GetIntValue("B", 0), 10);
    GorvaSaveData::SetIntValue("Max", 2147483647, false);
    GorvaSaveData::AddIntValue("Max", 1, false);
    EXPECT_EQ(GorvaSaveData::GetIntValue("Max", 0), -2147483647 - 1);
    EXPECT_EQ(store.IntCells().Count(), 2);
}

TEST_F(GorvaSaveDataTest, IntegerAndTextCellsAreSeparateIdSpaces) {
    GorvaSaveData& store = CreateStore();
    GorvaSaveData::SetIntValue("C", 1, false);
    GorvaSaveData::SetStringValue("C", "x", false);
    EXPECT_EQ(GorvaSaveData::GetIntValue("C", 0), 1);
    EXPECT_EQ(GorvaSaveData::GetStringValue("C"), std::optional<std::string>("x"));
    EXPECT_EQ(store.IntCells().Count(), 1);
    EXPECT_EQ(store.StringCells().Count(), 1);
}

TEST_F(GorvaSaveDataTest, AbsentAndEmptyTextsStayApart) {
    CreateStore();
    // Three states are told apart here: stored without a text, stored with an empty text, and
    // never stored. A lookup gives nullopt for the first and an empty string for the other two, so
    // an absent text is something a caller can recognise but a missing cell is not.
    GorvaSaveData::SetStringValue("absent", std::nullopt, false);
    // Writing is asked for only here, yet the save carries the whole store, so the earlier cell is
    // in the file too.
    GorvaSaveData::SetStringValue("empty", "", true);
    EXPECT_EQ(GorvaSaveData::GetStringValue("absent"), std::nullopt);
    EXPECT_EQ(GorvaSaveData::GetStringValue("empty"), std::optional<std::string>(""));
    EXPECT_EQ(GorvaSaveData::GetStringValue("missing"), std::optional<std::string>(""));
    SaveFileContents saved = ReadSaveFile(SavedBytes());
    ASSERT_TRUE(saved.StringCells);
    EXPECT_EQ((*saved.StringCells)[0].Value, std::nullopt);
    EXPECT_EQ((*saved.StringCells)[1].Value, std::optional<std::string>(""));
}

TEST_F(GorvaSaveDataTest, IdsMatchWholeAndCaseSensitively) {
    CreateStore();
    GorvaSaveData::SetIntValue("Song_HIGHSCORE", 1, false);
    // Each variant differs in one way: letter case, a missing last letter, a trailing space, and
    // only the leading part. The default of -1 cannot be mistaken for the stored 1.
    for (const char* other : {"song_HIGHSCORE", "Song_HIGHSCOR", "Song_HIGHSCORE ", "Song"})
        EXPECT_EQ(GorvaSaveData::GetIntValue(other, -1), -1) << other;
}

TEST_F(GorvaSaveDataTest, ThePrefixGoesInFrontOfEveryIdButNotOfTheResetFilter) {
    GorvaSaveData& store = CreateStore();
    GorvaSaveData::SetSaveDataPrefix("P_");
    GorvaSaveData::SetIntValue("x", 1, false);
    // Adding to the cell that was just set gives 1 + 1 = 2 below, which shows that set, add and
    // get all build the same id, P_x.
    GorvaSaveData::AddIntValue("x", 1, false);
    GorvaSaveData::SetStringValue("x", "t", false);
    EXPECT_EQ(store.IntCells()[0].Id, "P_x");
    EXPECT_EQ(store.StringCells()[0].Id, "P_x");
    EXPECT_EQ(GorvaSaveData::GetIntValue("x", 0), 2);
    // The prefix is still set here, yet the exact filter is compared as given: x is not equal to
    // P_x. A caller has to put the prefix into the filter itself, as the next reset does.
    GorvaSaveData::Reset("x", true);  // matches no stored id as it is
    EXPECT_EQ(store.IntCells().Count(), 1);
    GorvaSaveData::Reset("P_x", true);
    EXPECT_EQ(store.IntCells().Count(), 0);
    EXPECT_EQ(store.StringCells().Count(), 0);
}

// Time stamps --------------------------------------------------------------------

TEST_F(GorvaSaveDataTest, TimeStampIsSixIntegerCellsWrittenWithTheLast) {
    GorvaSaveData& store = CreateStore();
    // There is no write flag here: the stamp goes to the file on its own, which is why the bytes
    // can be read back below without a save.
    GorvaSaveData::SetTimeStamp("T", {2020, 3, 4, 5, 6, 7});
    std::vector<IntCell> expected = {{"TYear", 2020}, {"TMonth", 3},  {"TDay", 4},
                                     {"THour", 5},    {"TMinute", 6}, {"TSecond", 7}};
    EXPECT_EQ(std::vector<IntCell>(store.IntCells().begin(), store.IntCells().end()), expected);
    SaveFileContents saved = ReadSaveFile(SavedBytes());
    ASSERT_TRUE(saved.IntCells);
    EXPECT_EQ(*saved.IntCells, store.IntCells());
    EXPECT_EQ(GorvaSaveData::GetTimeStamp("T"), DateTime({2020, 3, 4, 5, 6, 7}));
}

// A stamp is checked as a calendar date both when it is stored and when it is read, since its
// parts are ordinary integer cells that can be missing or changed one by one.
TEST_F(GorvaSaveDataTest, TimeStampsThatFormNoDateAreAbsent) {
    GorvaSaveData& store = CreateStore();
    EXPECT_EQ(GorvaSaveData::GetTimeStamp("never"), std::nullopt);  // six zeros
    ScopedLogCapture capture;
    // 2021 is not a leap year, so 29 February is refused before any of the six cells is stored:
    // one error and no partial stamp.
    GorvaSaveData::SetTimeStamp("bad", {2021, 2, 29, 0, 0, 0});
    EXPECT_EQ(store.IntCells().Count(), 0);
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error).size(), 1u);
    // This is the year part of the stamp named half. The other parts read as 0, and month 0 of
    // 2020 is no date, so the lookup gives nullopt.
    GorvaSaveData::SetIntValue("halfYear", 2020, false);  // only some parts stored
    EXPECT_EQ(GorvaSaveData::GetTimeStamp("half"), std::nullopt);
    GorvaSaveData::SetTimeStamp("leap", {2024, 2, 29, 23, 59, 59});
    EXPECT_EQ(GorvaSaveData::GetTimeStamp("leap"), DateTime({2024, 2, 29, 23, 59, 59}));
}

// Reset --------------------------------------------------------------------------

TEST_F(GorvaSaveDataTest, FullResetEmptiesBothListsAndWritesTwoEmptyLists) {
    GorvaSaveData& store = CreateStore();
    GorvaSaveData::SetIntValue("a", 1, false);
    GorvaSaveData::SetStringValue("b", "x", false);
    // No filter means everything goes. Nothing was saved before this line, so the bytes read below
    // can only come from the reset itself; a filtered reset, in contrast, leaves writing to a
    // later save.
    GorvaSaveData::Reset(std::nullopt, false);
    EXPECT_EQ(store.IntCells(), CellList<IntCell>());
    EXPECT_EQ(store.StringCells(), CellList<StringCell>());
    EXPECT_EQ(SavedBytes(), ReadFixtureBytes("a_empty.bin"));
}

TEST_F(GorvaSaveDataTest, FilteredResetRemovesMatchesInBothListsAndLogsEach) {
    GorvaSaveData& store = CreateStore();
    for (const char* id : {"A_RANK", "B_RANK", "A_HIGHSCORE", "C_RANKING", "D"})
        GorvaSaveData::SetIntValue(id, 1, false);
    for (const char* id : {"X", "A_RANK", "B_RANK"}) GorvaSaveData::SetStringValue(id, "S", false);
    GorvaSaveData::Save();
    std::vector<uint8_t> before = SavedBytes();

    // Capturing starts after the setup, so the log holds only the lines of the reset.
    ScopedLogCapture capture;
    // As a substring the filter also catches C_RANKING. Three of the five integer cells and two of
    // the three text cells go, and the five log lines follow list order, integers first.
    GorvaSaveData::Reset("_RANK", false);
    EXPECT_THAT(Ids(store.IntCells()), ElementsAre("A_HIGHSCORE", "D"));
    EXPECT_THAT(Ids(store.StringCells()), ElementsAre("X"));
    EXPECT_THAT(capture.Sink().Texts(eLogLevel::Info),
                ElementsAre("Removing? A_RANK", "Removing? B_RANK", "Removing? C_RANKING", "Removing? A_RANK",
                            "Removing? B_RANK"));
    EXPECT_EQ(store.IntCells().Version(), 8);  // five additions, three removals
    EXPECT_EQ(SavedBytes(), before);           // until the next save
}

// One filter tried on the same four ids; Left names the ids that must remain, in their stored
// order.
struct ResetCase {
    const char* Name;
    const char* Filter;
    bool Exact;
    std::vector<std::string> Left;
};

TEST_F(GorvaSaveDataTest, ResetFiltersMatchExactlyOrAsSubstrings) {
    // Song_RANK as an exact filter removes one id of four. As a substring it also takes Song_RANK2
    // and XSong_RANK, leaving only song_rank, whose small s does not match.
    const ResetCase cases[] = {
        {"exact keeps longer ids", "Song_RANK", true, {"Song_RANK2", "XSong_RANK", "song_rank"}},
        {"substring", "Song_RANK", false, {"song_rank"}},
        {"case counts", "SONG", false, {"Song_RANK", "Song_RANK2", "XSong_RANK", "song_rank"}},
        {"empty filter matches every id", "", false, {}},
        {"empty exact filter matches only an empty id",
         "",
         true,
         {"Song_RANK", "Song_RANK2", "XSong_RANK", "song_rank"}},
    };
    for (const ResetCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // A scene for each case: its store leaves with it, so the next case starts with a new live
        // store. Nothing is saved in between, so there is no file to bring old cells back.
        platform::Scene scene;
        GorvaSaveData& store = scene.CreateObject("Save data").AddComponent<GorvaSaveData>();
        for (const char* id : {"Song_RANK", "Song_RANK2", "XSong_RANK", "song_rank"})
            GorvaSaveData::SetStringValue(id, "A", false);
        // The filter is passed as a string even when it has no characters; nullopt would ask for
        // the full reset instead, which takes another path.
        GorvaSaveData::Reset(std::string(test.Filter), test.Exact);
        EXPECT_EQ(Ids(store.StringCells()), test.Left);
    }
}

// The file -----------------------------------------------------------------------

TEST_F(GorvaSaveDataTest, SavedListsComeBackInOrderAfterAFreshStart) {
    {
        // The inner scope ends this scene and its store, so the second store can get the cells
        // only from the file.
        platform::Scene first;
        first.CreateObject("Save data").AddComponent<GorvaSaveData>();
        GorvaSaveData::SetIntValue("Song A_HIGHSCORE", 4210, false);
        GorvaSaveData::SetIntValue("Song B_HIGHSCORE", -5, false);
        GorvaSaveData::SetStringValue("Song A_RANK", "S", false);
        GorvaSaveData::SetStringValue("Song B_RANK", std::nullopt, true);
        EXPECT_EQ(SavedBytes(), ReadFixtureBytes("b_basic.bin"));
    }
    EXPECT_EQ(GorvaSaveData::Instance(), nullptr);
    GorvaSaveData& store = CreateStore();
    // Treats the live lists as if they were a file's contents, so that both can be compared with
    // the fixture's description in one step.
    EXPECT_EQ(DescribeSaveFile({store.IntCells(), store.StringCells(), ""}),
              testing::ReadFixtureText("b_basic.expected.txt"));
    EXPECT_EQ(GorvaSaveData::GetIntValue("Song B_HIGHSCORE", 0), -5);
    EXPECT_EQ(GorvaSaveData::GetStringValue("Song B_RANK"), std::nullopt);
}

TEST_F(GorvaSaveDataTest, TheStoreWritesTheReferenceBytesForTheCapacityFile) {
    GorvaSaveData& store = CreateStore();
    GorvaSaveData::SetIntValue("One", 1, false);
    GorvaSaveData::SetIntValue("Two", 2, false);
    GorvaSaveData::SetIntValue("Three", 3, false);
    GorvaSaveData::SetStringValue("One", "I", false);
    GorvaSaveData::SetStringValue("Two", "II", false);
    // By additions alone three and two cells would both sit in a capacity of 4. The reference file
    // was made with 16 and 300, so these are set by hand before the save.
    ASSERT_TRUE(GorvaSaveDataTestAccess::IntCells(store).SetCapacity(16));
    ASSERT_TRUE(GorvaSaveDataTestAccess::StringCells(store).SetCapacity(300));
    ASSERT_TRUE(GorvaSaveData::Save());
    EXPECT_EQ(SavedBytes(), ReadFixtureBytes("e_capacity.bin"));
}

TEST_F(GorvaSaveDataTest, AFileWithOnlyTheIntegerGraph) {
    WriteSaveFile(ReadFixtureBytes("c_ints_only.bin"));
    GorvaSaveData& store = CreateStore();
    EXPECT_EQ(store.IntCells().Count(), 2);
    EXPECT_EQ(store.StringCells().Count(), 0);  // a fresh store: empty

    GorvaSaveData::SetStringValue("kept", "yes", false);
    // Loading replaces the integer cells from the file but has no text graph to apply. Absence is
    // treated differently from a text graph that fails to decode, which empties the text cells.
    GorvaSaveData::Load();  // a live store: the text cells stay as they were
    EXPECT_THAT(Ids(store.StringCells()), ElementsAre("kept"));
    // Ending cleanly after the first graph does not count as damage, so no copy is set aside.
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(GorvaSaveDataTest, AMissingFileLeavesTheListsAsTheyAre) {
    GorvaSaveData& store = CreateStore();
    GorvaSaveData::SetIntValue("unsaved", 1, false);
    ScopedLogCapture capture;
    GorvaSaveData::Load();
    EXPECT_EQ(store.IntCells().Count(), 1);
    // A missing file is an ordinary first start: no line at any level is logged, and the unsaved
    // cell is kept.
    EXPECT_TRUE(capture.Sink().Lines().empty());
}

// Lifecycle ----------------------------------------------------------------------

TEST_F(GorvaSaveDataTest, ASecondStoreGoesAtTheEndOfTheFrameAndTheLiveOneReloads) {
    GorvaSaveData& live = CreateStore();
    GorvaSaveData::SetIntValue("saved", 1, true);
    GorvaSaveData::SetIntValue("unsaved", 2, false);
    platform::SceneObject& second = m_scene.CreateObject("Second save data");
    // Adding a second store does not replace the live one; it makes the live one load the file
    // again, which drops the cell that was never saved.
    second.AddComponent<GorvaSaveData>();
    EXPECT_EQ(GorvaSaveData::Instance(), &live);
    EXPECT_THAT(Ids(live.IntCells()), ElementsAre("saved"));  // unsaved changes are lost
    // The surplus object is only marked to go: it can still be used until the frame ends, and the
    // call below completes the removal.
    EXPECT_FALSE(second.Destroyed());
    m_scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(m_scene.Find("Second save data"), nullptr);
    // The surplus store's own destruction must not clear the pointer to the live one.
    EXPECT_EQ(GorvaSaveData::Instance(), &live);
}

TEST_F(GorvaSaveDataTest, ADestroyedStoreIsNoLongerLive) {
    CreateStore();
    ASSERT_NE(GorvaSaveData::Instance(), nullptr);
    // Destroying through the scene takes effect at once, with no frame in between, so the next
    // store can become live right away.
    m_scene.Destroy(*m_scene.Find("Save data"));
    EXPECT_EQ(GorvaSaveData::Instance(), nullptr);
    GorvaSaveData& next = CreateStore();
    EXPECT_EQ(GorvaSaveData::Instance(), &next);
}

TEST_F(GorvaSaveDataTest, FrontOperationsWithoutALiveStoreLogAndReturnDefaults) {
    ASSERT_EQ(GorvaSaveData::Instance(), nullptr);
    ScopedLogCapture capture;
    // Three gets, four changes, the reset, the save and the load make ten calls and ten errors in
    // call order. Both time stamp calls must report once, not once for each of their six parts.
    EXPECT_EQ(GorvaSaveData::GetIntValue("a", 7), 7);
    EXPECT_EQ(GorvaSaveData::GetStringValue("a"), std::optional<std::string>(""));
    EXPECT_EQ(GorvaSaveData::GetTimeStamp("a"), std::nullopt);
    GorvaSaveData::SetIntValue("a", 1, true);
    GorvaSaveData::AddIntValue("a", 1, true);
    GorvaSaveData::SetStringValue("a", "x", true);
    GorvaSaveData::SetTimeStamp("a", {2020, 1, 1, 0, 0, 0});
    GorvaSaveData::Reset(std::nullopt, false);
    EXPECT_FALSE(GorvaSaveData::Save());
    GorvaSaveData::Load();
    std::vector<std::string> errors = capture.Sink().Texts(eLogLevel::Error);
    ASSERT_EQ(errors.size(), 10u);
    EXPECT_EQ(errors[0], "GorvaSaveData.GetIntValue: there is no live save store");
    EXPECT_EQ(errors[9], "GorvaSaveData.Load: there is no live save store");
    EXPECT_FALSE(fs::exists(SavePath()));
}

// Damaged files and failed writes ------------------------------------------------

struct DamageCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    std::vector<std::string> IntIds;
    std::vector<std::string> StringIds;
    const char* Problem;
};

std::vector<DamageCase> DamageCases() {
    std::vector<uint8_t> basic = ReadFixtureBytes("b_basic.bin");
    // The integer-only file serves as a measure of where the first graph of the basic file ends,
    // so both fixtures have to hold the same integer graph. If they are regenerated, the cuts at
    // 200 and 700 bytes must still fall inside the first and the second graph.
    size_t firstGraph = ReadFixtureBytes("c_ints_only.bin").size();
    auto cut = [&](size_t length) {
        return std::vector<uint8_t>(basic.begin(), basic.begin() + static_cast<long>(length));
    };
    // The text graph alone, put where the integer graph belongs: it is well formed but of the
    // wrong cell type.
    std::vector<uint8_t> otherType(basic.begin() + static_cast<long>(firstGraph), basic.end());
    // A complete integer graph followed by three bytes that form no graph, so the integer cells
    // survive and the error speaks of the second graph.
    std::vector<uint8_t> badSecond = cut(firstGraph);
    badSecond.insert(badSecond.end(), {0x00, 0x13, 0x37});
    return {
        {"empty file", {}, {}, {}, "the file is empty"},
        {"cut inside the first graph",
         cut(200),
         {},
         {},
         "first graph (integer cells): the data ends inside a record at byte 200"},
        {"garbage", std::vector<uint8_t>(64, 0xEE), {}, {}, "first graph (integer cells): no header record at byte 0"},
        {"another type", otherType, {}, {}, "not a list of ZRM.IntCell"},
        {"cut inside the second graph",
         cut(700),
         {"Song A_HIGHSCORE", "Song B_HIGHSCORE"},
         {},
         "second graph (text cells)"},
        {"garbage second graph", badSecond, {"Song A_HIGHSCORE", "Song B_HIGHSCORE"}, {}, "second graph (text cells)"},
    };
}

TEST_F(GorvaSaveDataTest, ADamagedFileIsKeptAsideReportedOnceAndLeavesUsableLists) {
    // The whole name must match, for example playerData.save.damaged-20240506T070809Z, with
    // nothing after the Z.
    const std::regex copyName(R"(playerData\.save\.damaged-\d{8}T\d{6}Z)");
    for (const DamageCase& test : DamageCases()) {
        SCOPED_TRACE(test.Name);
        // Copies from earlier cases would spoil the count of one. A second copy within the same
        // second would also need a name other than the plain stamp, which the pattern refuses.
        for (const fs::path& old : DamagedCopies()) fs::remove(old);
        // The scene of the previous case is gone by now, so the store created below is the live
        // one and loads this case's bytes.
        platform::Scene scene;
        WriteSaveFile(test.Bytes);
        ScopedLogCapture capture;
        GorvaSaveData& store = scene.CreateObject("Save data").AddComponent<GorvaSaveData>();

        EXPECT_EQ(Ids(store.IntCells()), test.IntIds);
        EXPECT_EQ(Ids(store.StringCells()), test.StringIds);
        std::vector<fs::path> copies = DamagedCopies();
        // Fatal, because the lines below index the first copy.
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(std::regex_match(copies[0].filename().string(), copyName)) << copies[0];
        EXPECT_EQ(FileBytes(copies[0]), test.Bytes);
        std::vector<std::string> errors = capture.Sink().Texts(eLogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // The single error has to give the path of the save, what is wrong with it and the name of
        // the copy, so that a player can find both files.
        EXPECT_NE(errors[0].find(SavePath().string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(test.Problem), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(copies[0].filename().string()), std::string::npos) << errors[0];

        // The store goes on: the next save writes a sound file, the copy stays.
        GorvaSaveData::SetIntValue("after", 1, true);
        EXPECT_FALSE(ReadSaveFile(SavedBytes()).Damaged());
        EXPECT_EQ(FileBytes(copies[0]), test.Bytes);
    }
}

TEST_F(GorvaSaveDataTest, ALiveStoreReloadingADamagedFileEmptiesWhatDidNotDecode) {
    GorvaSaveData& store = CreateStore();
    GorvaSaveData::SetIntValue("mine", 1, false);
    GorvaSaveData::SetStringValue("mine", "x", false);
    std::vector<uint8_t> basic = ReadFixtureBytes("b_basic.bin");
    WriteSaveFile(std::vector<uint8_t>(basic.begin(), basic.end() - 10));
    ScopedLogCapture capture;
    GorvaSaveData::Load();
    EXPECT_THAT(Ids(store.IntCells()), ElementsAre("Song A_HIGHSCORE", "Song B_HIGHSCORE"));
    // The text cell cut off is lost; the one before it is read.
    EXPECT_THAT(Ids(store.StringCells()), ElementsAre("Song A_RANK"));
}

TEST_F(GorvaSaveDataTest, RepeatedDamageInOneSecondKeepsEveryCopy) {
    // The first damage is met while the store is created and the second by the explicit load.
    // Stamps count whole seconds, so both copies may want the same name; their different bytes
    // show that neither overwrote the other.
    WriteSaveFile({1, 2, 3});
    CreateStore();
    ScopedLogCapture capture;
    WriteSaveFile({4, 5, 6});
    GorvaSaveData::Load();
    std::vector<fs::path> copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::vector<uint8_t>> contents = {FileBytes(copies[0]), FileBytes(copies[1])};
    EXPECT_THAT(contents,
                ::testing::UnorderedElementsAre(std::vector<uint8_t>{1, 2, 3}, std::vector<uint8_t>{4, 5, 6}));
}

TEST_F(GorvaSaveDataTest, AFailedWriteLogsAndLeavesFileAndListsAlone) {
    GorvaSaveData& store = CreateStore();
    GorvaSaveData::SetIntValue("a", 1, true);
    std::vector<uint8_t> before = SavedBytes();
    // Memory now holds 2 while the file holds 1, so the checks below can tell the two apart after
    // the failed save.
    GorvaSaveData::SetIntValue("a", 2, false);

    // The file system refuses the rename: the save's name is taken by a folder for the moment.
    fs::path aside = m_folder.Path() / "aside";
    // A regular file cannot be renamed over a directory, so the write fails at its last step,
    // after the temporary file has been made. The good save waits under another name and is put
    // back afterwards.
    fs::rename(SavePath(), aside);
    fs::create_directory(SavePath());
    ScopedLogCapture capture;
    EXPECT_FALSE(GorvaSaveData::Save());
    std::vector<std::string> errors = capture.Sink().Texts(eLogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Could not write the save file"), std::string::npos) << errors[0];
    EXPECT_EQ(GorvaSaveData::GetIntValue("a", 0), 2);
    EXPECT_EQ(store.IntCells().Count(), 1);
    fs::remove(SavePath());
    fs::rename(aside, SavePath());
    EXPECT_EQ(SavedBytes(), before);
    // With the save back in place it is the only entry; a leftover temporary file would make the
    // count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), fs::directory_iterator()),
              1);  // no temporary left
}

TEST_F(GorvaSaveDataTest, AReadOnlyFolderKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    CreateStore();
    GorvaSaveData::SetIntValue("a", 1, true);
    std::vector<uint8_t> before = SavedBytes();
    // Without write permission on the folder no file can be created or renamed in it, while the
    // old save stays readable.
    fs::permissions(m_folder.Path(), fs::perms::owner_write, fs::perm_options::remove);
    ScopedLogCapture capture;
    EXPECT_FALSE(GorvaSaveData::Save());
    // Given back before the remaining checks, because files cannot be removed from a folder that
    // is not writable.
    fs::permissions(m_folder.Path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error).size(), 1u);
    EXPECT_EQ(SavedBytes(), before);
}

TEST_F(GorvaSaveDataTest, AnUnusableDataDirectoryIsAnErrorNotACrash) {
    fs::path blocker = m_folder.Path() / "file";
    WriteSaveFile({});
    fs::rename(SavePath(), blocker);
    // The parent of this directory is a regular file, so it cannot be created. This replaces the
    // value from SetUp for the rest of the test.
    setenv("KELNO_DATA_DIR", (blocker / "kelno").c_str(), 1);
    ScopedLogCapture capture;
    CreateStore();
    GorvaSaveData::SetIntValue("a", 1, true);
    // The store keeps working from memory although neither loading nor saving succeeded.
    EXPECT_EQ(GorvaSaveData::GetIntValue("a", 0), 1);
    std::vector<std::string> errors = capture.Sink().Texts(eLogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);  // the load and the save
    EXPECT_NE(errors[0].find("Could not read the save file: cannot make the data directory"), std::string::npos)
        << errors[0];
}

TEST_F(GorvaSaveDataTest, AnExplicitFileIsUsedInsteadOfTheDataDirectory) {
    fs::path own = m_folder.Path() / "own.save";
    {
        platform::Scene scene;
        // The path given to the component takes the place of the one derived from the data
        // directory, for loading and saving alike.
        scene.CreateObject("Save data").AddComponent<GorvaSaveData>(own);
        GorvaSaveData::SetIntValue("a", 1, true);
    }
    EXPECT_TRUE(fs::exists(own));
    EXPECT_FALSE(fs::exists(SavePath()));
}

// Other programs and odd files -------------------------------------------------

CellList<IntCell> IntList(std::vector<IntCell> cells) {
    // Fills the list through Add, so its capacity and version come out as they would in a store
    // that made the same additions.
    CellList<IntCell> list;
    for (IntCell& cell : cells) list.Add(std::move(cell));
    return list;
}

TEST_F(GorvaSaveDataTest, ASaveKeepsWhatAnotherProgramSavedMeanwhile) {
    CreateStore();
    GorvaSaveData::SetIntValue("Song A_HIGHSCORE", 10, true);
    GorvaSaveData::SetIntValue("Gone", 1, true);
    // A second game saves its best while this one plays.
    WriteSaveFile(
        kelno::formats::WriteSaveFile(IntList({{"Song A_HIGHSCORE", 10}, {"Gone", 1}, {"Song B_HIGHSCORE", 77}}), {}));

    GorvaSaveData::Reset(std::string("Gone"), true);
    GorvaSaveData::SetStringValue("Song A_RANK", std::string("S"), false);
    GorvaSaveData::SetIntValue("Song A_HIGHSCORE", 20, true);

    SaveFileContents saved = ReadSaveFile(SavedBytes());
    ASSERT_FALSE(saved.Damaged()) << saved.Problem;
    EXPECT_THAT(Ids(*saved.IntCells), ElementsAre("Song A_HIGHSCORE", "Song B_HIGHSCORE"));
    EXPECT_EQ((*saved.IntCells)[0].Value, 20);
    EXPECT_EQ((*saved.IntCells)[1].Value, 77);
    EXPECT_THAT(Ids(*saved.StringCells), ElementsAre("Song A_RANK"));
    EXPECT_EQ(GorvaSaveData::GetIntValue("Song B_HIGHSCORE", 0), 77);  // the store took the other cells in
}

// A file that cannot be read may still hold good data, so the store must neither overwrite it nor
// treat it as damaged.
TEST_F(GorvaSaveDataTest, AFileThatCannotBeReadIsNeverReplaced) {
    struct Case {
        const char* Name;
        std::function<void(const fs::path&)> Make;
        bool NeedsNonRoot;
    };
    const std::vector<Case> cases = {
        {"a save with mode 000",
         [this](const fs::path& p) {
             WriteSaveFile(ReadFixtureBytes("b_basic.bin"));
             fs::permissions(p, fs::perms::none);
         },
         true},
        {"a FIFO", [](const fs::path& p) { kelno::testing::MakeFifo(p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsNonRoot && geteuid() == 0) {
            std::cout << "note: not run here: " << c.Name << ": permissions do not bind the superuser\n";
            // Goes on to the next case instead of skipping, since GTEST_SKIP would end the whole
            // test and the FIFO would not be tried.
            continue;
        }
        // Clears away what the previous case left under this name; on the first round there is
        // nothing to remove, which is no error.
        fs::remove(SavePath());
        c.Make(SavePath());
        // Looks at type and permissions without opening the file, so it works on mode 000 and does
        // not block on a FIFO.
        const auto before = fs::symlink_status(SavePath());
        ScopedLogCapture capture;
        // Opening a FIFO for reading normally waits for a writer, so a store that did this would
        // hang; the time limit turns that into a failed check.
        bool finished = kelno::testing::FinishesWithin(std::chrono::seconds(20), {SavePath()}, [&] {
            platform::Scene scene;
            scene.CreateObject("Save data").AddComponent<GorvaSaveData>();
            GorvaSaveData::SetIntValue("Song A_HIGHSCORE", 1, true);
        });
        EXPECT_TRUE(finished) << "the store hung on " << c.Name;
        std::vector<std::string> errors = capture.Sink().Texts(eLogLevel::Error);
        // One error from loading and one from the refused save.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("Could not read the save file"), std::string::npos) << errors[0];
        EXPECT_NE(errors[1].find("it cannot be read"), std::string::npos) << errors[1];
        EXPECT_NE(errors[1].find("so it is not replaced"), std::string::npos) << errors[1];
        const auto after = fs::symlink_status(SavePath());
        EXPECT_EQ(after.type(), before.type());
        EXPECT_EQ(after.permissions(), before.permissions());
        // Only the regular file is read back, after its permissions are restored; reading the FIFO
        // could block.
        if (after.type() == fs::file_type::regular) {
            fs::permissions(SavePath(), fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(SavedBytes(), ReadFixtureBytes("b_basic.bin"));
        }
        EXPECT_TRUE(DamagedCopies().empty());
    }
}

TEST_F(GorvaSaveDataTest, ADamagedFileIsCopiedOnceAndAHugeOneOnlyInPart) {
    struct Case {
        const char* Name;
        uint64_t Size;
        // Expected size of the copy, which the largest accepted save size limits.
        uint64_t Copied;
    };
    const std::vector<Case> cases = {
        {"a small damaged file", 3, 3},
        // Sparse: the disk holds none of it, the store sees every byte.
        {"a file past the largest save", GorvaSaveData::c_maxFileBytes + 4096, GorvaSaveData::c_maxFileBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const fs::path& old : DamagedCopies()) fs::remove(old);
        WriteSaveFile({0xde, 0xad, 0x01});
        // Growing the file fills it with zero bytes. In the first case it already has 3 bytes and
        // stays as it is.
        fs::resize_file(SavePath(), c.Size);
        // Each round is a new start on the same unchanged file. The first makes the copy; the
        // other two must recognise it and name it in their error instead of adding another.
        for (int start = 0; start < 3; ++start) {
            ScopedLogCapture capture;
            platform::Scene scene;
            scene.CreateObject("Save data").AddComponent<GorvaSaveData>();
            std::vector<std::string> errors = capture.Sink().Texts(eLogLevel::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(start == 0 ? "kept as" : "a copy of it is already kept as"), std::string::npos)
                << errors[0];
        }
        std::vector<fs::path> copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        // The larger file is 4096 bytes over the limit, and the copy stops exactly at the limit.
        EXPECT_EQ(fs::file_size(copies[0]), c.Copied);
    }
}

TEST_F(GorvaSaveDataTest, TextThatIsNotUtf8IsRefusedByEveryOperationThatStoresText) {
    CreateStore();
    GorvaSaveData::SetIntValue("kept", 1, true);
    const std::vector<uint8_t> before = SavedBytes();
    // The byte 0xff occurs nowhere in valid UTF-8. The underscore ends the hex escape, as it is no
    // hex digit.
    const std::string bad = "bad\xff_HIGHSCORE";
    struct Case {
        const char* Name;
        std::function<void()> Operation;
    };
    // Every operation asks for a write, so unchanged bytes show that the refusal comes before
    // saving. In the text case 0xc3 opens a two-byte character, but the bracket after it cannot
    // continue one.
    const std::vector<Case> cases = {
        {"SetIntValue", [&] { GorvaSaveData::SetIntValue(bad, 7, true); }},
        {"AddIntValue", [&] { GorvaSaveData::AddIntValue(bad, 7, true); }},
        {"SetStringValue id", [&] { GorvaSaveData::SetStringValue(bad, std::string("x"), true); }},
        {"SetStringValue text", [&] { GorvaSaveData::SetStringValue("rank", std::string("\xc3("), true); }},
        {"SetTimeStamp",
         [&] {
             // One error is expected, so the id has to be refused for the stamp as a whole and not
             // part by part.
             GorvaSaveData::SetTimeStamp(bad, DateTime{2024, 5, 6, 7, 8, 9});
         }},
        {"a prefix that is not UTF-8",
         [&] {
             // These are the first two bytes of a three-byte character. Setting the prefix reports
             // nothing; the refusal comes when the next call joins it to an id. It is cleared
             // afterwards so that the remaining calls use plain ids.
             GorvaSaveData::SetSaveDataPrefix(std::string("\xe2\x82"));
             GorvaSaveData::SetIntValue("id", 7, true);
             GorvaSaveData::SetSaveDataPrefix(std::nullopt);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScopedLogCapture capture;
        c.Operation();
        std::vector<std::string> errors = capture.Sink().Texts(eLogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("is not valid UTF-8 text; nothing is stored"), std::string::npos) << errors[0];
        EXPECT_EQ(SavedBytes(), before);
    }
    // The counterpart: valid two-byte and four-byte characters are accepted and come back
    // unchanged, so the check does not limit text to ASCII.
    GorvaSaveData::SetStringValue("caf\xc3\xa9", std::string("\xf0\x9f\x8e\xb5"), true);
    EXPECT_EQ(GorvaSaveData::GetStringValue("caf\xc3\xa9"), std::optional<std::string>("\xf0\x9f\x8e\xb5"));
}

TEST_F(GorvaSaveDataTest, OpeningTheStoreRemovesTheTemporaryFilesOfDeadSavesOnly) {
    WriteSaveFile(ReadFixtureBytes("b_basic.bin"));
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    auto put = [&](const std::string& name, bool stale) {
        const platform::Result<void> written =
            platform::AtomicFileWriter::Replace(m_folder.Path() / name, std::vector<uint8_t>{1});
        ASSERT_TRUE(written) << written.Error();
        if (stale) fs::last_write_time(m_folder.Path() / name, old);
    };
    put("playerData.save.tmp-Ab3xYz", true);   // a save killed long ago: removed
    put("playerData.save.tmp-Q1w2E3", false);  // a save killed just now: removed
    put("playerData.save.tmp-notours", true);  // not the writer's pattern: kept
    put("other.save.tmp-Ab3xYz", true);        // another file's: kept
    // A save at work right now (its writer holds the file): kept.
    platform::AtomicFileWriter live(m_folder.Path() / "playerData.save");
    const platform::Result<void> opened = live.Open();
    ASSERT_TRUE(opened) << opened.Error();
    const platform::Result<void> written = live.Write(std::vector<uint8_t>{1, 2});
    ASSERT_TRUE(written) << written.Error();
    CreateStore();
    EXPECT_FALSE(fs::exists(m_folder.Path() / "playerData.save.tmp-Ab3xYz"));
    EXPECT_FALSE(fs::exists(m_folder.Path() / "playerData.save.tmp-Q1w2E3"));
    EXPECT_TRUE(fs::exists(live.TemporaryPath()));
    EXPECT_TRUE(fs::exists(m_folder.Path() / "playerData.save.tmp-notours"));
    EXPECT_TRUE(fs::exists(m_folder.Path() / "other.save.tmp-Ab3xYz"));
    EXPECT_EQ(GorvaSaveData::GetIntValue("Song A_HIGHSCORE", 0), 4210);
}

}  // namespace
}  // namespace ZRM
