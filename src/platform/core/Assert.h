#pragma once
// Programmer errors: a broken precondition is a bug in the calling code, not
// bad data from a file or a player (those come back as errors the caller
// reports). In checked builds (NDEBUG not defined: the sanitizer build and
// tests) KELNO_ASSERT stops the process at once, naming the place and the
// condition, so the bug shows where it happens; release builds leave the
// check out, and the code after it must not make a broken call worse.
#include <cstdio>
#include <cstdlib>

#ifndef NDEBUG
#define KELNO_ASSERT(condition, message)                                                                         \
    do {                                                                                                         \
        if (!(condition)) {                                                                                      \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, #condition, message); \
            std::abort();                                                                                        \
        }                                                                                                        \
    } while (false)
#else
#define KELNO_ASSERT(condition, message) \
    do {                                 \
    } while (false)
#endif
