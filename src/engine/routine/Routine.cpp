/*
 * Supplies pooled memory for coroutine frames and the parts of a routine's life that need the
 * scheduler. Awaiting records a wait in the routine's slot, and the scheduler resumes it later. A
 * Routine owns its frame until Release hands it over. The pool's lists are shared and take no
 * lock, so routines must be created and destroyed on one thread.
 */
#include "engine/routine/Routine.h"

#include <array>
#include <cstdlib>
#include <new>

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"

namespace sb {
namespace {
constexpr std::size_t kClasses = 7;
constexpr std::array<std::size_t, kClasses> kSizes{128, 256, 512, 1024, 2048, 4096, 8192};
constexpr std::size_t kBlocksPerChunk = 32;

// The link lies inside the free block itself, so the lists need no extra memory.
struct FreeBlock {
    FreeBlock* next;
};
std::array<FreeBlock*, kClasses> freeLists{};
std::size_t chunkAllocations = 0;

// Picks the smallest class that fits: 300 bytes gives class 2, a 512-byte block.
int ClassOf(std::size_t size) {
    for (std::size_t i = 0; i < kClasses; ++i)
        if (size <= kSizes[i]) return static_cast<int>(i);
    return -1;
}
} // namespace

void* RoutinePool::Allocate(std::size_t size) {
    int c = ClassOf(size);
    if (c < 0) return ::operator new(size); // a very large frame: rare, take the heap
    if (!freeLists[c]) {
        // Chunks are never returned: the pool only grows to the peak number of routines.
        std::size_t block = kSizes[c];
        char* chunk = static_cast<char*>(std::malloc(block * kBlocksPerChunk));
        if (!chunk) throw std::bad_alloc();
        ++chunkAllocations;
        for (std::size_t i = 0; i < kBlocksPerChunk; ++i) {
            auto* b = reinterpret_cast<FreeBlock*>(chunk + i * block);
            b->next = freeLists[c];
            freeLists[c] = b;
        }
    }
    FreeBlock* b = freeLists[c];
    freeLists[c] = b->next;
    return b;
}

// The size must be the one given to Allocate, since it alone decides which list, or the heap, gets
// the block back.
void RoutinePool::Free(void* p, std::size_t size) {
    int c = ClassOf(size);
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeLists[c];
    freeLists[c] = b;
}

std::size_t RoutinePool::ChunkAllocations() { return chunkAllocations; }

// The exception stops here: the coroutine goes on to its final suspend, where the scheduler finds
// it done and releases it.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

void Routine::promise_type::Awaiter::await_suspend(std::coroutine_handle<promise_type> h) const {
    // Start stores the slot before the first resume, so it is valid here.
    RoutineScheduler::Current().SetWait(h.promise().slot, kind, seconds);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

} // namespace sb
