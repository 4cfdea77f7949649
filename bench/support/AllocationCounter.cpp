// Kept out of the benchmark's own file so that the replaced operators are
// never inlined into their callers.
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t s_allocations = 0;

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
