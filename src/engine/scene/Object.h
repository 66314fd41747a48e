#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include <type_traits>

namespace sb {

class Object;
class ClassInfo;

// Shared record that outlives its object, so handles can tell a dead object.
struct ObjectLife {
    Object* object = nullptr;
};

// Base of everything the engine owns and content can reference: scene objects,
// components and data assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;

    // Objects and components come and go by the thousand (every layout, every scene
    // reload): their memory comes from pools of a few sizes, and a freed one is handed
    // out again, so making objects stops reaching the heap once the most that lived at
    // once have been made. Sanitizer builds take the heap, so a use after free is still
    // caught. The pools belong to the main thread, as objects do.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) { ::operator delete(p, align); }
    static void* operator new(std::size_t, void* where) noexcept { return where; } // in place, as usual
    static void operator delete(void*, void*) noexcept {}
    // False in sanitizer builds, where objects take the heap and freed memory is not kept.
    static bool KeepsFreedMemory();

    std::string name;

    uint64_t InstanceId() const { return instanceId; }
    const std::shared_ptr<ObjectLife>& Life() const { return life; }
    // The class binding of the dynamic type (null for unbound types).
    virtual const ClassInfo* GetClass() const { return nullptr; }
    // After reflection wrote fields (content, copies): an object that keeps state
    // derived from its fields, or that others keep copies of, refreshes it here.
    virtual void OnFieldsWritten() {}
    // After content wrote the fields (without a field error): what the game would run
    // into with these values that no one field's rule shows, one problem a line; the
    // content check reports each at the object.
    virtual void CheckAuthored(std::vector<std::string>& problems) const {}

protected:
    // Assigning copies no identity (instance id, life record) and no name: it is what
    // lets ObjectRecycler put a recycled component back to its class's defaults.
    Object& operator=(const Object&) { return *this; }

private:
    friend class ObjectRecycler;
    // The end of one life without freeing: handles read the object as destroyed.
    void EndLife();
    // A new identity for memory that is handed out again, as construction gives one.
    void BeginLife();
    // Set while ObjectRecycler makes a class's defaults instance.
    inline static bool makingDefaults = false;

    uint64_t instanceId;
    std::shared_ptr<ObjectLife> life;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) : life(o ? o->Life() : nullptr) {}
    Object* GetObject() const { return life ? life->object : nullptr; }
    // True for a ref that was set and whose object is gone.
    bool IsDangling() const { return life && !life->object; }
    bool IsSet() const { return life != nullptr; }
    void Reset() { life.reset(); }

protected:
    std::shared_ptr<ObjectLife> life;
};

// A handle to an engine object that reads as null once the object is destroyed.
// Copying it does not allocate.
template <class T>
class Ref : public RefBase {
public:
    using Target = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* o) : RefBase(static_cast<const Object*>(o)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(other) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
};

} // namespace sb
