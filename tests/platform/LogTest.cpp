/*
 * Captures log lines in a scoped sink and checks their order, levels and formatted text, then that
 * a line below the sink's level, or with no sink, is not formatted. The proof is an argument whose
 * formatter counts its own calls.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

struct Counting {
    int* formatted;
};

}  // namespace

template <>
struct fmt::formatter<Counting> : fmt::formatter<int> {
    auto format(const Counting& c, fmt::format_context& ctx) const {
        // The count goes through a pointer because format receives the argument as const. The
        // first formatted line would read "value 1".
        ++*c.formatted;
        return fmt::formatter<int>::format(*c.formatted, ctx);
    }
};

namespace platform {

TEST(Log, CapturesInfoAndErrorLinesInOrder) {
    ScopedLogCapture capture;
    Log::Info("first");
    Log::Error("bad {}", 42);
    auto lines = capture.Sink().Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Level, eLogLevel::Info);
    EXPECT_EQ(lines[0].Text, "first");
    EXPECT_EQ(lines[1].Level, eLogLevel::Error);
    EXPECT_EQ(lines[1].Text, "bad 42");
}

TEST(Log, FilteredLinesAreNeverFormatted) {
    int formatted = 0;
    {
        ScopedLogCapture errorsOnly(eLogLevel::Error);
        Log::Info("value {}", Counting{&formatted});
        EXPECT_EQ(formatted, 0);
        EXPECT_TRUE(errorsOnly.Sink().Lines().empty());
        Log::Error("value {}", Counting{&formatted});
        EXPECT_EQ(formatted, 1);
    }
    Log::Info("value {}", Counting{&formatted});  // no sink at all
    EXPECT_EQ(formatted, 1);
}

}  // namespace platform
