#include "platform/core/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace platform {
namespace {

// Both returns convert implicitly: 8 gives a success holding 4, 7 a failure reading "7 is odd".
Result<int> Half(int number) {
    if (number % 2 != 0) return Fail(std::to_string(number) + " is odd");
    return number / 2;
}

Result<void> Check(bool good) {
    if (!good) return Fail("not good");
    return {};
}

TEST(Result, CarriesTheValueOrTheError) {
    struct Case {
        int Number;
        std::optional<int> Value;
        std::string Error;
    };
    // Half of 0 is 0, which must still count as a success.
    for (const Case& c : {Case{8, 4, ""}, Case{0, 0, ""}, Case{7, std::nullopt, "7 is odd"}}) {
        SCOPED_TRACE(c.Number);
        Result<int> half = Half(c.Number);
        EXPECT_EQ(half.Ok(), c.Value.has_value());
        EXPECT_EQ(static_cast<bool>(half), c.Value.has_value());
        EXPECT_EQ(half.Error(), c.Error);
        if (c.Value) {
            EXPECT_EQ(*half, *c.Value);
        }
    }
}

TEST(Result, AFailureWithAnEmptyTextIsStillAFailure) {
    Result<std::string> empty = std::string();
    EXPECT_TRUE(empty.Ok());
    Result<std::string> failed = Fail("");
    EXPECT_FALSE(failed.Ok());
    Result<void> nothing = Fail("");
    EXPECT_FALSE(nothing.Ok());
}

TEST(Result, HandsOverValuesThatOnlyMove) {
    Result<std::unique_ptr<std::string>> made = std::make_unique<std::string>("kept");
    ASSERT_TRUE(made);
    EXPECT_EQ(**made, "kept");
    EXPECT_EQ(made->get()->size(), 4u);
    // Value is called on an rvalue so that the pointer can be moved out; a unique_ptr cannot be
    // copied.
    std::unique_ptr<std::string> taken = std::move(made).Value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, "kept");
}

TEST(Result, WorkWithoutAValueSaysOnlyWhetherItFailed) {
    EXPECT_TRUE(Check(true).Ok());
    EXPECT_TRUE(Check(true).Error().empty());
    Result<void> failed = Check(false);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error(), "not good");
}

// A failure passed on to a Result of another type keeps its text and its kind.
TEST(Result, AFailurePassedOnKeepsItsTextAndKind) {
    Result<int> missing = Fail("no such file", std::errc::no_such_file_or_directory);
    Result<std::string> passed = missing.AsFailure();
    Result<void> again = passed.AsFailure();
    EXPECT_FALSE(passed);
    EXPECT_EQ(passed.Error(), "no such file");
    EXPECT_EQ(passed.Code(), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(again);
    EXPECT_EQ(again.Error(), "no such file");
    EXPECT_EQ(again.Code(), std::errc::no_such_file_or_directory);
    // Unless told, a failure has no kind, and a value none either.
    EXPECT_EQ(Half(3).Code(), std::errc{});
    EXPECT_EQ(Half(4).Code(), std::errc{});
}

TEST(Result, TheValueOfAFailureIsNeverRead) {
    Result<int> failed = Half(3);
#ifndef NDEBUG
    // Debug builds stop the process, which needs a death test; with NDEBUG the same call throws.
    EXPECT_DEATH((void)failed.Value(), "the value of a failed result");
#else
    EXPECT_THROW((void)failed.Value(), std::bad_optional_access);
#endif
}

}  // namespace
}  // namespace platform
