#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace sb {

namespace {

// Blocks of 2^k bytes, k from kMinShift, each with a header that names its class;
// requests past the largest class go to the system and back. Blocks of a small class
// are cut from chunks of kChunkBytes, so a warm-up of a few hundred pairs costs a few
// system calls rather than one each.
constexpr int kMinShift = 5;  // 32 bytes
constexpr int kMaxShift = 24; // 16 MB: the largest pair array a level makes is far below
constexpr int kClasses = kMaxShift - kMinShift + 1;
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kHeader = 16; // keeps the block as aligned as the system's malloc
constexpr std::uint32_t kBig = 0xffffffffu;

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::mutex lock;
    FreeBlock* free[kClasses] = {};
    std::atomic<std::size_t> requests{0}, system{0};
};

Pools& ThePools() {
    static Pools* pools = new Pools; // never destroyed: Bullet's statics may free late
    return *pools;
}

int ClassOf(std::size_t bytes) {
    int k = kMinShift;
    while ((std::size_t{1} << k) < bytes && k <= kMaxShift) ++k;
    return k - kMinShift;
}

void* Raw(std::size_t bytes) {
    ThePools().system.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(bytes);
}

void* Allocate(std::size_t size) {
    Pools& p = ThePools();
    p.requests.fetch_add(1, std::memory_order_relaxed);
    const std::size_t need = size + kHeader;
    const int c = ClassOf(need);
    if (c >= kClasses) {
        auto* block = static_cast<unsigned char*>(Raw(need));
        if (!block) return nullptr;
        *reinterpret_cast<std::uint32_t*>(block) = kBig;
        return block + kHeader;
    }
    const std::size_t blockBytes = std::size_t{1} << (c + kMinShift);
    std::lock_guard<std::mutex> guard(p.lock);
    if (!p.free[c]) {
        // Cut a chunk into blocks of this class (one block when the class is larger).
        const std::size_t count = blockBytes >= kChunkBytes ? 1 : kChunkBytes / blockBytes;
        auto* chunk = static_cast<unsigned char*>(Raw(count * blockBytes));
        if (!chunk) return nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            auto* b = reinterpret_cast<FreeBlock*>(chunk + i * blockBytes);
            b->next = p.free[c];
            p.free[c] = b;
        }
    }
    FreeBlock* b = p.free[c];
    p.free[c] = b->next;
    auto* block = reinterpret_cast<unsigned char*>(b);
    *reinterpret_cast<std::uint32_t*>(block) = static_cast<std::uint32_t>(c);
    return block + kHeader;
}

void Free(void* pointer) {
    if (!pointer) return;
    unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
    const std::uint32_t c = *reinterpret_cast<std::uint32_t*>(block);
    if (c == kBig) {
        std::free(block);
        return;
    }
    Pools& p = ThePools();
    std::lock_guard<std::mutex> guard(p.lock);
    auto* b = reinterpret_cast<FreeBlock*>(block);
    b->next = p.free[c];
    p.free[c] = b;
}

} // namespace

void BulletMemory::Install() {
    static const bool once = [] {
        btAlignedAllocSetCustom(Allocate, Free);
        return true;
    }();
    (void)once;
}

namespace {
// Before any Bullet object of the process is made: Bullet's own statics allocate
// nothing, and every Bullet world of this program is made after static initialisation.
const bool installed = (BulletMemory::Install(), true);
} // namespace

std::size_t BulletMemory::Requests() {
    (void)installed;
    return ThePools().requests.load(std::memory_order_relaxed);
}

std::size_t BulletMemory::SystemAllocations() {
    (void)installed;
    return ThePools().system.load(std::memory_order_relaxed);
}

} // namespace sb
