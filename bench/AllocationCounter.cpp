/*
 * Replaces the malloc family and the global operator new and delete for the whole process,
 * counting each allocation and then forwarding it to glibc. The allocation functions hand their
 * return address to Count, which raises relaxed atomic totals and, while a trace runs, writes the
 * caller and optionally its stack into static arrays. StartAllocationTrace rewinds those arrays
 * and opens the trace; the reporting functions close it before they group what was kept into maps.
 * Frees are forwarded without being counted.
 */
#include "AllocationCounter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

#include "engine/physics/BulletMemory.h"

// glibc's own entry points, under the names it keeps for programs that replace malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<std::size_t> newCalls{0};
std::atomic<std::size_t> processCalls{0};

// Fixed static storage, because recording happens inside malloc itself: a container that grew here
// would allocate and enter Count again.
constexpr std::size_t kTraceCapacity = 1 << 18;
void* traceCallers[kTraceCapacity];
// Next free slot. It goes on rising past the capacity, so readers clamp it before they index the
// array.
std::atomic<std::size_t> traced{0};
std::atomic<bool> tracing{false};
std::atomic<bool> held{false};

// Whole call stacks of the first traced allocations, when asked for (SB_ALLOCATION_STACKS).
constexpr std::size_t kStackCapacity = 1 << 17;
constexpr int kStackDepth = 20;
void* stacks[kStackCapacity][kStackDepth];
std::atomic<std::size_t> stacked{0};
bool keepStacks = false;
thread_local bool unwinding = false; // backtrace may allocate: not traced again

// A hold returns before both the total and the trace. New and NewAligned raise newCalls before
// they come here, so a hold leaves HeapAllocations counting.
void Count(void* caller) {
    if (held.load(std::memory_order_relaxed)) return;
    processCalls.fetch_add(1, std::memory_order_relaxed);
    if (!tracing.load(std::memory_order_relaxed)) return;
    // The atomic increment gives each thread a slot of its own, so two allocations at once never
    // write the same entry.
    const std::size_t i = traced.fetch_add(1, std::memory_order_relaxed);
    if (i < kTraceCapacity) traceCallers[i] = caller;
    // The flag stops only a nested stack capture: an allocation made by backtrace is still counted
    // and its caller kept. Being per thread, it does not suppress the stacks of other threads.
    if (keepStacks && !unwinding) {
        const std::size_t k = stacked.fetch_add(1, std::memory_order_relaxed);
        if (k < kStackCapacity) {
            unwinding = true;
            const int n = backtrace(stacks[k], kStackDepth);
            // Stacks are later compared at full depth, so frames left in a reused slot would split
            // equal stacks. With 12 frames found, entries 12 to 19 are cleared.
            for (int d = n; d < kStackDepth; ++d) stacks[k][d] = nullptr;
            unwinding = false;
        }
    }
}

std::string FunctionAt(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info)) return "?";
    if (!info.dli_sname) {
        // A local symbol (a coroutine's body, a lambda): its offset, for addr2line -f -C -e <file>.
        char offset[32];
        std::snprintf(offset, sizeof offset, "+0x%zx",
                      static_cast<size_t>(static_cast<char*>(address) - static_cast<char*>(info.dli_fbase)));
        return std::string(info.dli_fname ? std::strrchr(info.dli_fname, '/') + 1 : "?") + offset;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    // A name that does not demangle, such as a plain C function's, is kept as the symbol table has
    // it.
    std::string name = status == 0 && demangled ? demangled : info.dli_sname;
    // The demangler returns a malloc'ed buffer, already copied into name; freeing null is
    // harmless.
    std::free(demangled);
    return name.size() > 140 ? name.substr(0, 140) + "..." : name;
}

// Goes to glibc directly, not through malloc above, so one operator new adds one to each total and
// not two to the process's. Size 0 becomes 1, since operator new must not return null on success
// and malloc(0) may.
void* New(std::size_t size, void* caller) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    Count(caller);
    return __libc_malloc(size ? size : 1);
}
void* NewAligned(std::size_t size, std::align_val_t al, void* caller) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    Count(caller);
    return __libc_memalign(static_cast<std::size_t>(al), size ? size : 1);
}
} // namespace

extern "C" {
void* malloc(std::size_t size) {
    // Taken here and not inside Count, where it would name this wrapper instead of the code that
    // asked for memory.
    Count(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
// Counted once per call, also when the block shrinks or stays in place.
void* realloc(void* p, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    Count(__builtin_return_address(0));
    void* p = __libc_memalign(alignment, size);
    // Failure is told by the return value alone; the caller's pointer is left as it was.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_memalign(4096, size);
}
}

void* operator new(std::size_t size) {
    if (void* p = New(size, __builtin_return_address(0))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = New(size, __builtin_return_address(0))) return p;
    throw std::bad_alloc();
}
// The nothrow forms pass a null result on to the caller, where the plain ones throw.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return New(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return New(size, __builtin_return_address(0)); }
void* operator new(std::size_t size, std::align_val_t al) {
    if (void* p = NewAligned(size, al, __builtin_return_address(0))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t al) {
    if (void* p = NewAligned(size, al, __builtin_return_address(0))) return p;
    throw std::bad_alloc();
}
// All forms of delete can share one call, as glibc frees plain and aligned blocks alike; size and
// alignment are not needed.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }

namespace sb::bench {
std::size_t HeapAllocations() { return newCalls.load(std::memory_order_relaxed); }
std::size_t ProcessAllocations() { return processCalls.load(std::memory_order_relaxed); }
std::size_t BulletAllocations() { return BulletMemory::SystemAllocations(); }

void StartAllocationTrace() {
    keepStacks = std::getenv("SB_ALLOCATION_STACKS") != nullptr;
    if (keepStacks) {
        void* warm[2];
        backtrace(warm, 2); // its first call loads the unwinder, which allocates
    }
    // Rewinding the counters is enough to forget an earlier trace: entries beyond them are not
    // read.
    traced.store(0, std::memory_order_relaxed);
    stacked.store(0, std::memory_order_relaxed);
    tracing.store(true, std::memory_order_relaxed);
}

void PrintAllocationStacks() {
    if (!keepStacks) return;
    // At least one stack is printed: "5" gives 5, while "0" or text that is no number gives 1.
    const int top = std::max(1, std::atoi(std::getenv("SB_ALLOCATION_STACKS")));
    // Stopped before the maps below are built, since their own allocations pass through Count and
    // would be traced too.
    tracing.store(false, std::memory_order_relaxed);
    const std::size_t n = std::min(stacked.load(std::memory_order_relaxed), kStackCapacity);
    std::map<std::vector<void*>, std::size_t> counts;
    // The first frame is this counter's own (the allocation function, or what it inlined, follows).
    for (std::size_t i = 0; i < n; ++i) ++counts[std::vector<void*>(stacks[i] + 1, stacks[i] + kStackDepth)];
    std::vector<std::pair<std::vector<void*>, std::size_t>> order(counts.begin(), counts.end());
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::fprintf(stderr, "%zu traced allocations, %zu distinct stacks\n", n, order.size());
    for (int i = 0; i < top && i < static_cast<int>(order.size()); ++i) {
        std::fprintf(stderr, "%zu allocations:\n", order[i].second);
        for (void* frame : order[i].first)
            if (frame) std::fprintf(stderr, "    %s\n", FunctionAt(frame).c_str());
    }
}

std::size_t AllocationStackMark() { return stacked.load(std::memory_order_relaxed); }
// Rewinds the stack counter only; the callers kept for AllocationsByLibrary stay. With a mark of
// 300 and 450 stacks kept, the next one overwrites slot 300. A mark at or above the counter
// changes nothing.
void DropAllocationStacksSince(std::size_t mark) {
    if (mark < stacked.load(std::memory_order_relaxed)) stacked.store(mark, std::memory_order_relaxed);
}

// One flag for all threads, not a depth: a single false ends the hold, however many times it was
// set.
void HoldAllocationCount(bool hold) { held.store(hold, std::memory_order_relaxed); }

std::vector<std::pair<std::string, std::size_t>> AllocationsByLibrary() {
    tracing.store(false, std::memory_order_relaxed);
    const std::size_t n = std::min(traced.load(std::memory_order_relaxed), kTraceCapacity);
    // Callers repeat: each is looked up once (dladdr is slow with the exported symbols).
    std::map<void*, std::size_t> perCaller;
    for (std::size_t i = 0; i < n; ++i) ++perCaller[traceCallers[i]];
    std::map<std::string, std::size_t> counts;
    for (const auto& [caller, count] : perCaller) {
        Dl_info info{};
        std::string name = "unknown";
        if (dladdr(caller, &info) && info.dli_fname) {
            name = info.dli_fname;
            // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name
            // is kept.
            name = name.substr(name.find_last_of('/') + 1);
        }
        // Different callers in one library add up here; those dladdr cannot place are summed under
        // "unknown".
        counts[name] += count;
    }
    std::vector<std::pair<std::string, std::size_t>> out(counts.begin(), counts.end());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}
} // namespace sb::bench
