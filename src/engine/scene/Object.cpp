#include "engine/scene/Object.h"

#include <new>

namespace sb {
namespace {
uint64_t nextInstanceId = 1;

// The life records (with their shared counts) of objects that come and go by the
// thousand, at every layout and scene reload: one size of block, kept on a free list
// when its last handle lets go and handed out again, so making an object reuses a
// record instead of allocating one. Never given back to the system; the main thread
// alone makes and drops objects.
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeBlocks = nullptr;
size_t blockSize = 0; // the size the first request asked for: a life record's

void* TakeBlock(size_t size) {
    if (size == blockSize && freeBlocks) {
        FreeBlock* b = freeBlocks;
        freeBlocks = b->next;
        return b;
    }
    if (blockSize == 0 && size >= sizeof(FreeBlock)) blockSize = size;
    return ::operator new(size);
}

void GiveBlock(void* p, size_t size) {
    if (size != blockSize) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeBlocks;
    freeBlocks = b;
}

template <class T>
struct LifeAllocator {
    using value_type = T;
    LifeAllocator() = default;
    template <class U>
    LifeAllocator(const LifeAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(TakeBlock(sizeof(T) * n)); }
    void deallocate(T* p, size_t n) { GiveBlock(p, sizeof(T) * n); }
    template <class U>
    bool operator==(const LifeAllocator<U>&) const {
        return true;
    }
};

#if defined(__SANITIZE_ADDRESS__)
#define SB_OBJECT_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SB_OBJECT_POOLS 0
#endif
#endif
#ifndef SB_OBJECT_POOLS
#define SB_OBJECT_POOLS 1
#endif

// Free lists of object memory by size, in steps of 16 bytes up to 2 KiB; a larger
// object takes the heap each time.
constexpr std::size_t kStep = 16, kPooledSizes = 128;
FreeBlock* freeObjects[kPooledSizes] = {};

std::size_t SizeClass(std::size_t size) { return (size + kStep - 1) / kStep; }
} // namespace

bool Object::KeepsFreedMemory() { return SB_OBJECT_POOLS != 0; }

void* Object::operator new(std::size_t size) {
    const std::size_t c = SizeClass(size);
    if (!SB_OBJECT_POOLS || c >= kPooledSizes) return ::operator new(size);
    if (FreeBlock* b = freeObjects[c]) {
        freeObjects[c] = b->next;
        return b;
    }
    return ::operator new(c * kStep);
}

void Object::operator delete(void* p, std::size_t size) {
    const std::size_t c = SizeClass(size);
    if (!p) return;
    if (!SB_OBJECT_POOLS || c >= kPooledSizes) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeObjects[c];
    freeObjects[c] = b;
}

Object::Object() : instanceId(0) {
    // A class's defaults instance (ObjectRecycler) takes no id, so ids run as without it.
    if (!makingDefaults) BeginLife();
}

Object::~Object() { EndLife(); }

void Object::BeginLife() {
    instanceId = nextInstanceId++;
    life = std::allocate_shared<ObjectLife>(LifeAllocator<ObjectLife>());
    life->object = this;
}

void Object::EndLife() {
    if (!life) return;
    life->object = nullptr;
    life.reset();
}

} // namespace sb
