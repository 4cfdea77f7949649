/*
 * Teaches googletest to print float vectors and colours, and compares vectors component by
 * component within a tolerance. Each PrintTo sits in the namespace of its type because googletest
 * finds it by argument-dependent lookup.
 */
#pragma once
// Readable failures for vector and colour comparisons in render and mesh tests.
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

namespace glm {
template <length_t N>
void PrintTo(const vec<N, float>& v, std::ostream* os) {
    *os << "(";
    for (length_t i = 0; i < N; ++i) *os << (i ? ", " : "") << v[i];
    *os << ")";
}
}  // namespace glm

namespace platform {
// Without the int casts, byte-sized channels would be streamed as characters.
inline void PrintTo(const Color32& c, std::ostream* os) {
    *os << "Color32(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace platform

template <glm::length_t N>
::testing::AssertionResult VectorNear(const glm::vec<N, float>& actual, const glm::vec<N, float>& expected,
                                      float tolerance = 1e-5f) {
    for (glm::length_t i = 0; i < N; ++i) {
        // The negated form makes NaN fail, since comparing it with the tolerance gives false. A
        // difference exactly equal to the tolerance passes.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
            std::ostringstream text;
            glm::PrintTo(actual, &text);
            text << " is not within " << tolerance << " of ";
            glm::PrintTo(expected, &text);
            return ::testing::AssertionFailure() << text.str();
        }
    }
    return ::testing::AssertionSuccess();
}
