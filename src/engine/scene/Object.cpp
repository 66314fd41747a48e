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
} // namespace

Object::Object() : instanceId(nextInstanceId++), life(std::allocate_shared<ObjectLife>(LifeAllocator<ObjectLife>())) {
    life->object = this;
}

Object::~Object() { life->object = nullptr; }

} // namespace sb
