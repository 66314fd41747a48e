#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Counts the heap allocations of the whole benchmark process: every call of the
// malloc family (malloc, calloc, realloc, the aligned ones), from any library, the GL
// driver's and Bullet's included, and apart from them the calls of the global operator
// new. Within a trace, the caller of each allocation is kept, so the count can be told
// per library.
namespace sb::bench {
// Calls of operator new (ours and the standard library's on our behalf).
std::size_t HeapAllocations();
// Every allocation of the process, operator new's included.
std::size_t ProcessAllocations();
// Bullet's allocations that reached the system's allocator (past the physics layer's pools).
std::size_t BulletAllocations();

// Keeps the caller of each allocation from now on (the first 262,144), until
// AllocationsByLibrary, which returns the count per library file, most first.
void StartAllocationTrace();
// While held, allocations are neither traced nor counted as the process's (a part of
// the benchmark's own work, as a bare world beside the game's).
void HoldAllocationCount(bool held);
std::vector<std::pair<std::string, std::size_t>> AllocationsByLibrary();
// With SB_ALLOCATION_STACKS=N in the environment, the trace also keeps the whole call
// stack of its first 131,072 allocations; this prints the N most frequent stacks to
// stderr (function names need the benchmark's symbols exported, which its build does).
void PrintAllocationStacks();
// The stacks kept so far, and dropping those kept since such a mark: a benchmark that
// tells its frames apart only after each has run keeps the stacks of one kind of frame.
std::size_t AllocationStackMark();
void DropAllocationStacksSince(std::size_t mark);
} // namespace sb::bench
