#pragma once
// Counts every heap allocation of the program: the benchmark binary replaces
// the global operator new with a counting one.
#include <cstddef>

std::size_t AllocationCount();
