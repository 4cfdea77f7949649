#include "platform/render/RichText.h"

#include "VectorAssert.h"

#include <gtest/gtest.h>

namespace platform {

// GoogleTest finds this through the namespace of TextRun, so it must stay outside the unnamed
// namespace.
void PrintTo(const TextRun& run, std::ostream* os) {
    *os << "{\"" << run.Text << "\" size " << run.Size << " rgba(" << run.Tint.r << "," << run.Tint.g << ","
        << run.Tint.b << "," << run.Tint.a << ")" << (run.NewLine ? " after a break}" : "}");
}

namespace {

const Color c_white = Color::White();
const Color c_red{1, 0, 0, 1};

struct RichTextCase {
    // Becomes part of the test's name, so it must be unique and made only of letters, digits and
    // underscores.
    const char* Name;
    const char* Text;
    std::vector<TextRun> Runs;
};

void PrintTo(const RichTextCase& c, std::ostream* os) { *os << c.Name; }

class RichTextParse : public ::testing::TestWithParam<RichTextCase> {};

TEST_P(RichTextParse, GivesRunsOfOneStyle) {
    const RichTextCase& c = GetParam();
    EXPECT_EQ(ParseRichText(c.Text, 10.0f, c_white), c.Runs) << c.Text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(
        RichTextCase{"Plain", "hello", {{"hello", 10, c_white, false}}}, RichTextCase{"Empty", "", {}},
        RichTextCase{"UnclosedSizesLastToTheEnd",
                     "<size=150%>42\n<size=65%>7 | S (3.5)",
                     {{"42", 15, c_white, false}, {"7 | S (3.5)", 6.5f, c_white, true}}},
        RichTextCase{"ClosingRestoresTheOuterStyle",
                     "a<color=#ff0000>b<size=20>c</size>d</color>e",
                     {{"a", 10, c_white, false},
                      {"b", 10, c_red, false},
                      {"c", 20, c_red, false},
                      {"d", 10, c_red, false},
                      {"e", 10, c_white, false}}},
        RichTextCase{"EmptyLinesKeepTheirBreaks",
                     "NAME\n\nPOINTS",
                     {{"NAME", 10, c_white, false}, {"", 10, c_white, true}, {"POINTS", 10, c_white, true}}},
        RichTextCase{"ATrailingBreakMakesAnEmptyLine", "x\n", {{"x", 10, c_white, false}, {"", 10, c_white, true}}},
        RichTextCase{"UnknownAndMalformedTagsStayAsText",
                     "<b>x</b> <size=big>y <color=#12>z 1<2 <size=50%",
                     {{"<b>x</b> <size=big>y <color=#12>z 1<2 <size=50%", 10, c_white, false}}},
        RichTextCase{"ExtraClosingTagsAreHarmless", "</size></color>x", {{"x", 10, c_white, false}}},
        RichTextCase{"TagNamesIgnoreCaseAndValuesMayBeQuoted",
                     "<SIZE=\"50%\">a<Color=RED>b",
                     {{"a", 5, c_white, false}, {"b", 5, c_red, false}}}),
    [](const ::testing::TestParamInfo<RichTextCase>& test) { return std::string(test.param.Name); });

TEST(RichText, ColourForms) {
    struct Case {
        const char* Value;
        // Empty where the value must be refused.
        std::optional<Color> Expected;
    };
    // Short forms double each digit, so 8 becomes hex 88, which is 136. Four digits include alpha,
    // so "#ff80" is valid and fully transparent, while five digits are refused.
    const Case cases[] = {
        {"#ff8000", Color(1, 128 / 255.0f, 0, 1)},
        {"#FF800080", Color(1, 128 / 255.0f, 0, 128 / 255.0f)},
        {"#f80", Color(1, 136 / 255.0f, 0, 1)},
        {"#f808", Color(1, 136 / 255.0f, 0, 136 / 255.0f)},
        {"white", Color(1, 1, 1, 1)},
        {"Grey", Color(0.5f, 0.5f, 0.5f, 1)},
        {"#ff80", Color(1, 1, 136 / 255.0f, 0)},
        {"#ff80g0", std::nullopt},
        {"#12345", std::nullopt},
        {"purpleish", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Color> got = ParseTagColor(c.Value);
        // Stops the test on a mismatch, so that Expected is known to hold a value when it is read
        // below.
        ASSERT_EQ(got.has_value(), c.Expected.has_value()) << c.Value;
        if (got) {
            EXPECT_TRUE(VectorNear(Vector4(got->r, got->g, got->b, got->a),
                                   Vector4(c.Expected->r, c.Expected->g, c.Expected->b, c.Expected->a), 1e-6f))
                << c.Value;
        }
    }
}

TEST(RichText, StripKeepsTextAndBreaks) {
    // Tags vanish whether closed or not, and the blank line between the breaks survives.
    EXPECT_EQ(StripRichText("Track\n\nPOINTS\n12<size=50%>\nBEST: 3<size=100%>"), "Track\n\nPOINTS\n12\nBEST: 3");
}

}  // namespace
}  // namespace platform
