#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Utf8, AcceptsWellFormedTextOnly) {
    struct Case {
        std::string Text;
        bool Valid;
    };
    const Case cases[] = {
        {"", true},
        {"Song A_HIGHSCORE", true},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", true},  // 2, 3 and 4 bytes
        {"\xf4\x8f\xbf\xbf", true},                           // U+10FFFF, the last code point
        {"bad\xff_HIGHSCORE", false},
        {"\xc3", false},              // cut off
        {"\xc0\xaf", false},          // overlong "/"
        {"\xe0\x80\xaf", false},      // overlong, three bytes
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // a lone continuation byte
        {"\xe2\x28\xa1", false},      // a continuation that is none
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.Text), c.Valid) << ::testing::PrintToString(c.Text);
}

}  // namespace
}  // namespace platform
