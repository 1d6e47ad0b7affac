// Replaces the global allocation functions of the test program so that a
// test can make exactly one allocation fail with std::bad_alloc.
#include "core/failing_allocation.h"

#include <cstdlib>
#include <new>

bool fail_next_allocation = false;

void* operator new(std::size_t size) {
    if (fail_next_allocation) {
        fail_next_allocation = false;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
