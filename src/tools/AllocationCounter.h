#pragma once
// Counts the heap allocations (operator new: the program's own, not a C
// library's or the GL driver's) each thread makes: a program that links this
// replaces the global operator new with one that counts, at the cost of one
// thread-local increment. The benchmarks and `kelno run --draw` count a
// frame's allocations with it.
#include <cstddef>

// The allocations the calling thread has made so far.
std::size_t AllocationCount();
