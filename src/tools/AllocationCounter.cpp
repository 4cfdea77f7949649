// Kept out of its users' files so that the replaced operators are never
// inlined into their callers.
#include "tools/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Per thread: a frame's count is not disturbed by the sound or the driver's threads, and needs no atomics.
thread_local std::size_t s_allocations = 0;

}  // namespace

std::size_t AllocationCount() { return s_allocations; }

void* operator new(std::size_t size) {
    ++s_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
