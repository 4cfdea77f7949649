#pragma once
// A Result as a test's assertion, so that a failure shows what went wrong:
//   ASSERT_TRUE(Succeeded(AtomicFileWriter::Replace(path, bytes)));
#include "platform/core/Result.h"

#include <gtest/gtest.h>

namespace kelno::testing {

template <class T>
::testing::AssertionResult Succeeded(const platform::Result<T>& result) {
    if (result) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.Error();
}

}  // namespace kelno::testing
