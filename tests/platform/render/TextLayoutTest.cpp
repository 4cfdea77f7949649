#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_font = DefaultFont();
        // A fatal failure in SetUp makes googletest skip the test body, so Layout never
        // dereferences a null font.
        ASSERT_NE(m_font, nullptr) << "the shipped font assets/fonts/DejaVuSans.ttf did not load";
    }
    TextBlock Layout(const char* text, float size = 10.0f, eTextAlignment alignment = eTextAlignment::Left) const {
        return LayoutText(*m_font, ParseRichText(text, size, Color::White()), alignment);
    }
    const Font* m_font = nullptr;
};

TEST_F(TextLayoutTest, GlyphsRunRightwardsBelowTheTopEdge) {
    const TextBlock block = Layout("Hello");
    ASSERT_EQ(block.Quads.size(), 5u);
    EXPECT_EQ(block.Lines, 1);
    for (size_t i = 1; i < block.Quads.size(); ++i) EXPECT_GT(block.Quads[i].Min.x, block.Quads[i - 1].Min.x);
    for (const GlyphQuad& q : block.Quads) {
        EXPECT_LE(q.Max.y, 0.0f + 1e-4f);
        EXPECT_GE(q.Min.y, -block.Size.y - 1e-4f);
    }
    EXPECT_FLOAT_EQ(block.Size.y, 10.0f);  // one line: ascent to descent
    EXPECT_GT(block.Size.x, 20.0f);
    EXPECT_LT(block.Size.x, 40.0f);
}

// Lines as WrapRuns leaves them, joined with '|'.
std::string WrappedLines(const Font& font, const char* text, float width) {
    std::string lines;
    for (const TextRun& run : WrapRuns(font, ParseRichText(text, 10.0f, Color::White()), width)) {
        if (run.NewLine) lines += '|';
        lines += run.Text;
    }
    return lines;
}

TEST_F(TextLayoutTest, WrappingBreaksAtTheLastSpaceThatFitsAndInsideAWordWiderThanTheLine) {
    const float oneTwo = Layout("one two").Size.x;
    const float three = Layout("three").Size.x;
    const float letter = Layout("a").Size.x;
    struct Case {
        const char* text;
        float width;
        const char* lines;
    } cases[] = {
        {"one two three", oneTwo + 0.5f, "one two|three"},
        {"one two three", 1000.0f, "one two three"},
        {"one two three", 0.0f, "one two three"},                      // no width: left as it is
        {"one two\nthree four", oneTwo + 0.5f, "one two|three|four"},  // its own breaks stay
        {"one   two", Layout("one").Size.x + 0.5f, "one|two"},         // no space at either end of a line
        {"aaaaaaaa", 3.5f * letter, "aaa|aaa|aa"},
        {"<size=200%>one two<size=100%> three", 2.0f * three, "one|two|three"},
        {"\u00e9\u00e9\u00e9\u00e9", 2.5f * Layout("\u00e9").Size.x, "\u00e9\u00e9|\u00e9\u00e9"},  // whole characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrappedLines(*m_font, c.text, c.width), c.lines) << c.text << " at " << c.width;
        if (c.width <= 0.0f) continue;
        const TextBlock block =
            LayoutText(*m_font, ParseRichText(c.text, 10.0f, Color::White()), eTextAlignment::Left, c.width);
        EXPECT_LE(block.Size.x, c.width) << c.text;
    }
}

TEST_F(TextLayoutTest, AShrinkingLabelIsDrawnSmallerOnlyWhenItIsWiderThanItsWidth) {
    const float wide = Layout("A long title", 20.0f).Size.x;
    const TextBlock fits =
        LayoutLabelText(*m_font, "A long title", Color::White(), eTextAlignment::Left, 20.0f, 0.0f, wide + 1.0f);
    EXPECT_FLOAT_EQ(fits.Size.x, wide);
    const TextBlock shrunk =
        LayoutLabelText(*m_font, "A long title", Color::White(), eTextAlignment::Left, 20.0f, 0.0f, wide / 2.0f);
    EXPECT_LE(shrunk.Size.x, wide / 2.0f);
    EXPECT_GT(shrunk.Size.x, wide / 2.0f * 0.98f);
}

TEST_F(TextLayoutTest, SizeScalesEverything) {
    const TextBlock small = Layout("Size", 10.0f);
    const TextBlock large = Layout("Size", 25.0f);
    EXPECT_NEAR(large.Size.x, small.Size.x * 2.5f, 1e-3f);
    EXPECT_NEAR(large.Size.y, small.Size.y * 2.5f, 1e-3f);
}

TEST_F(TextLayoutTest, LinesStackDownwardsAsTallAsTheirLargestRun) {
    const TextBlock block = Layout("<size=200%>A\n<size=100%>B");
    ASSERT_EQ(block.Quads.size(), 2u);
    EXPECT_EQ(block.Lines, 2);
    // The gap becomes a fraction of the text size. The first line is 200% of 10, so it takes 20 *
    // (1 + gap), while the last line adds only its own 10 with no gap below it.
    const float gap = m_font->LineGap() / m_font->PixelHeight();
    EXPECT_NEAR(block.Size.y, 20.0f * (1.0f + gap) + 10.0f, 1e-3f);
    EXPECT_GT(block.Quads[0].Max.y - block.Quads[0].Min.y, 1.8f * (block.Quads[1].Max.y - block.Quads[1].Min.y));
    EXPECT_LT(block.Quads[1].Max.y, block.Quads[0].Min.y);
    // An empty line still takes its height.
    EXPECT_EQ(Layout("A\n\nB").Lines, 3);
    // The empty middle line adds about 10 at this size; 9 leaves room for rounding.
    EXPECT_GT(Layout("A\n\nB").Size.y, Layout("A\nB").Size.y + 9.0f);
}

TEST_F(TextLayoutTest, AlignmentMovesShortLinesWithinTheWidestOne) {
    const char* text = "wide line\nab";
    const TextBlock left = Layout(text, 10.0f, eTextAlignment::Left);
    const TextBlock center = Layout(text, 10.0f, eTextAlignment::Center);
    const TextBlock right = Layout(text, 10.0f, eTextAlignment::Right);
    // Spaces make no quad, so "wide line" gives 8 and "ab" gives 2: with 10 quads in all, this
    // index is 8.
    const size_t a = left.Quads.size() - 2;  // the 'a' of the short line
    const float slack = right.Quads[a].Min.x - left.Quads[a].Min.x;
    EXPECT_GT(slack, 10.0f);
    EXPECT_NEAR(center.Quads[a].Min.x - left.Quads[a].Min.x, slack * 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(center.Quads[0].Min.x, left.Quads[0].Min.x);  // the widest line does not move
}

TEST_F(TextLayoutTest, TintsComeFromTheTagsAndUnknownCharactersShowAQuestionMark) {
    const TextBlock block = Layout("a<color=#00ff00>b");
    ASSERT_EQ(block.Quads.size(), 2u);
    EXPECT_EQ(block.Quads[0].Tint, Color::White());
    EXPECT_EQ(block.Quads[1].Tint, Color(0, 1, 0, 1));
    const TextBlock unknown = Layout("\xe4\xb8\xad");  // a CJK character the atlas lacks
    const TextBlock question = Layout("?");
    ASSERT_EQ(unknown.Quads.size(), 1u);
    // Equal atlas coordinates show that both quads draw the same glyph.
    EXPECT_EQ(unknown.Quads[0].UvMin, question.Quads[0].UvMin);
    EXPECT_TRUE(Layout("   ").Quads.empty());
    EXPECT_GT(Layout("   ").Size.x, 5.0f);  // spaces advance without a quad
}

TEST(DecodeUtf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        const char* Text;
        std::u32string Expected;
    };
    // The 0xff literal is split in two because a hex escape would otherwise swallow the following
    // 'a' as another digit. In these cases each malformed byte turns into its own U+FFFD, so the
    // three bytes of the surrogate give three.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xc3\xa9t\xc3\xa9", U"\u00e9t\u00e9"},
        {"\xe2\x82\xac", U"\u20ac"},
        {"\xf0\x9f\x8e\xb5", U"\U0001F3B5"},
        {"\xff"
         "a",
         U"\uFFFDa"},
        {"\xc3", U"\uFFFD"},                      // cut short
        {"\xc0\xaf", U"\uFFFD\uFFFD"},            // overlong '/'
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.Text), c.Expected) << c.Text;
}

TEST(Font, RefusesWhatIsNotAFont) {
    EXPECT_EQ(Font::FromData({1, 2, 3}).Error(), "not a TrueType font");
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf").Error(),
              "/nonexistent/font.ttf: cannot open the font (no such file)");
}

}  // namespace
}  // namespace platform
