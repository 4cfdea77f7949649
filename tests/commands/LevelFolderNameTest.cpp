// An imported song's folder name: letters and digits of any script kept and
// normalised, everything that could be unsafe in a path turned into dashes.
#include "LevelFolderName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelno {
namespace {

TEST(LevelFolderName, KeepsLettersOfAnyScriptAndNothingUnsafe) {
    struct Case {
        std::string track;
        std::string folder;
    };
    const std::vector<Case> cases{
        {"Sunday Drift Demo", "sunday-drift-demo"},
        {"Песня", "песня"},
        {"ПЕСНЯ!", "песня"},
        {"歌曲", "歌曲"},
        {"ünïcödé 曲", "ünïcödé-曲"},
        {"U\u0308NI\u0308CO\u0308DE\u0301 曲", "ünïcödé-曲"},  // combining accents, as some systems store names
        {"ﬁle №1", "file-no1"},                              // compatibility forms fold to their letters
        {"नमस्ते दुनिया", "नमस्ते-दुनिया"},                        // vowel signs are marks, kept with their letters
        {"../../etc/passwd", "etc-passwd"},
        {"a/b\\c:d", "a-b-c-d"},
        {".hidden", "hidden"},
        {"\u202Egnp.exe", "gnp-exe"},      // a right-to-left override is no letter
        {"zero\u200Bwidth", "zerowidth"},  // an invisible character goes without a trace
        {"tab\there\nnewline", "tab-here-newline"},
        {"  --  ", "song"},
        {"", "song"},
        {"\xff\xfe not UTF-8", "not-utf-8"},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelFolderName(c.track), c.folder) << c.track;
}

TEST(LevelFolderName, ALongNameIsCutAtAWholeCharacter) {
    std::string track;
    for (int i = 0; i < 100; ++i) track += "曲";  // 3 bytes each
    // As many whole characters as fit, after a one-byte letter or not.
    for (const std::string first : {"", "x"}) {
        std::string whole = first;
        while (whole.size() + 3 <= c_maxLevelFolderBytes) whole += "曲";
        EXPECT_EQ(LevelFolderName(first + track), whole);
    }
}

}  // namespace
}  // namespace kelno
