// Counts live heap bytes through the global operator new and delete, so benchmarks can report
// what a structure really holds.

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace
{
std::atomic<std::size_t> live { 0 };

void* allocate (std::size_t size)
{
    if (auto* p = std::malloc (size == 0 ? 1 : size))
    {
        live += malloc_usable_size (p);
        return p;
    }
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    if (p == nullptr)
        return;
    live -= malloc_usable_size (p);
    std::free (p);
}
} // namespace

std::size_t quenbarrow::bench::liveHeapBytes() noexcept { return live.load(); }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
