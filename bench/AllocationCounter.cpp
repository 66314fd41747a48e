#include "AllocationCounter.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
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

constexpr std::size_t kTraceCapacity = 1 << 18;
void* traceCallers[kTraceCapacity];
std::atomic<std::size_t> traced{0};
std::atomic<bool> tracing{false};
std::atomic<bool> held{false};

void Count(void* caller) {
    if (held.load(std::memory_order_relaxed)) return;
    processCalls.fetch_add(1, std::memory_order_relaxed);
    if (!tracing.load(std::memory_order_relaxed)) return;
    const std::size_t i = traced.fetch_add(1, std::memory_order_relaxed);
    if (i < kTraceCapacity) traceCallers[i] = caller;
}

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
    Count(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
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
    traced.store(0, std::memory_order_relaxed);
    tracing.store(true, std::memory_order_relaxed);
}

void HoldAllocationCount(bool hold) { held.store(hold, std::memory_order_relaxed); }

std::vector<std::pair<std::string, std::size_t>> AllocationsByLibrary() {
    tracing.store(false, std::memory_order_relaxed);
    const std::size_t n = std::min(traced.load(std::memory_order_relaxed), kTraceCapacity);
    std::map<std::string, std::size_t> counts;
    for (std::size_t i = 0; i < n; ++i) {
        Dl_info info{};
        std::string name = "unknown";
        if (dladdr(traceCallers[i], &info) && info.dli_fname) {
            name = info.dli_fname;
            name = name.substr(name.find_last_of('/') + 1);
        }
        ++counts[name];
    }
    std::vector<std::pair<std::string, std::size_t>> out(counts.begin(), counts.end());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}
} // namespace sb::bench
