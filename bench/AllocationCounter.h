#pragma once
#include <cstddef>

// Counts calls of the global operator new in the benchmark binary, and apart
// from them Bullet3's own allocations (its aligned allocator, which takes
// malloc directly).
namespace sb::bench {
std::size_t HeapAllocations();
std::size_t BulletAllocations();
}
