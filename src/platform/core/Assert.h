#pragma once
// Programmer errors: a broken precondition or invariant is a bug in the
// calling code, not bad data from a file or a player (those come back as a
// Result the caller reports: Result.h). In checked builds (NDEBUG not
// defined: the sanitizer build that runs the tests) a broken check stops the
// process at once, naming the place and the condition, so the bug shows
// where it happens rather than frames later; release builds go on.
//
// KELNO_ASSERT(condition, message) is left out of release builds (the
// condition is not even evaluated), so the code after it must not make a
// broken call worse.
//
// KELNO_VERIFY(condition, message) is for a guard that keeps a safe path in
// release builds: it is the condition's value, evaluated in every build, so
//     if (!KELNO_VERIFY(slot < m_entries.size(), "a collider registered elsewhere")) return;
// stops a checked build at the broken call and lets a release build step
// around it as it always did.
#include <cstdio>
#include <cstdlib>

namespace platform {

[[noreturn]] inline void AssertionFailed(const char* file, int line, const char* condition, const char* message) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, condition, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform

#ifndef NDEBUG
#define KELNO_ASSERT(condition, message)                                                        \
    do {                                                                                        \
        if (!(condition)) ::platform::AssertionFailed(__FILE__, __LINE__, #condition, message); \
    } while (false)
#define KELNO_VERIFY(condition, message) \
    (static_cast<bool>(condition) ? true \
                                  : (::platform::AssertionFailed(__FILE__, __LINE__, #condition, message), false))
#else
// sizeof keeps the condition compiled, so a variable used only there is no unused variable, and unevaluated.
#define KELNO_ASSERT(condition, message) \
    do {                                 \
        (void)sizeof(!(condition));      \
    } while (false)
#define KELNO_VERIFY(condition, message) static_cast<bool>(condition)
#endif
