#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/reflect/ClassDB.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace sb {

class GameObject;
class Transform;
class Collider;
struct Collision;

// The per-frame hooks the world keeps a list of callers for (the first
// kComponentHookCount bits), then the physics notifications, which physics
// delivers only to the components that override one.
enum ComponentHook : unsigned {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookOnGUI = 1u << 3,
    kHookCollisionEnter = 1u << 4,
    kHookTriggerEnter = 1u << 5,
    kHookTriggerStay = 1u << 6,
    kHookTriggerExit = 1u << 7,
    kHookCollisionStay = 1u << 8,
};
constexpr int kComponentHookCount = 4;
constexpr unsigned kListedHooks = (1u << kComponentHookCount) - 1;

// A behaviour attached to one scene object. The engine calls the hooks below;
// docs/ARCHITECTURE.md gives the order.
class Component : public Object {
    SB_CLASS(Component)
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;

    bool enabled() const { return isEnabled; }
    // Runs OnEnable/OnDisable when the object is active in the hierarchy.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    // OnDestroy has run (the object is about to be freed).
    bool IsDestroyed() const { return destroyed; }

    // Runs the routine's first step now, inside this call; later steps resume
    // at its waits. It ends with this component or when its object deactivates.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    // The template component this one was cloned from (null if not a clone of a template).
    const Component* TemplateSource() const { return templateSource; }

    // False while the component, destroyed, still holds a place in a system outside the
    // scene that only its destructor gives back: it is then freed, not recycled.
    virtual bool Recyclable() const { return true; }

protected:
    // Creation: once, when the object first becomes active.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // First run: before the first frame tick or physics tick.
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) {}
    // The object's layer changed (colliders keep a copy of it).
    virtual void OnLayerChanged() {}
    // The immediate-mode interface pass, after drawing (ImmediateGui::DrawLabel).
    virtual void OnGUI() {}
    // Physics notifications, delivered after each physics step.
    virtual void OnCollisionEnter(const Collision& collision) {}
    // Each later step the contact still touches.
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

private:
    friend class GameObject;
    friend class World;
    friend class PhysicsNotifier;
    friend class ObjectRecycler;

    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool destroyed = false; // OnDestroy ran
    bool pendingDestroy = false;
    int tickIndex = -1; // slot in the world's tick list
    uint64_t tickOrder = 0;  // awake order: the order every tick pass visits
    unsigned hookMask = 0;   // ComponentHook bits the class overrides, set when awoken
    unsigned inHookLists = 0; // ComponentHook bits of the world's lists holding this one
    const Component* templateSource = nullptr;
    const Object* fieldsSource = nullptr; // what its bound fields were made from (ObjectRecycler)
};

// A hook counts as overridden when its member pointer no longer names Component's.
template <class T>
struct HookProbe {
    using Plain = void (Component::*)();
    using PlainCollision = void (Component::*)(const Collision&);
    using PlainTrigger = void (Component::*)(Collider&);
    static constexpr unsigned Mask() {
        unsigned m = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) m |= kHookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) m |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) m |= kHookLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnGUI), Plain>) m |= kHookOnGUI;
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), PlainCollision>) m |= kHookCollisionEnter;
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), PlainCollision>) m |= kHookCollisionStay;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), PlainTrigger>) m |= kHookTriggerEnter;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), PlainTrigger>) m |= kHookTriggerStay;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), PlainTrigger>) m |= kHookTriggerExit;
        return m;
    }
};

} // namespace sb

// GetComponent and the object model come with GameObject.h.
#include "engine/scene/GameObject.h"
