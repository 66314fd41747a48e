#pragma once
#include <cstddef>

// Counts calls of the global operator new in the benchmark binary.
namespace sb::bench {
std::size_t HeapAllocations();
}
