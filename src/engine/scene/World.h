#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace sb {

class Asset;

// Every live scene object, template and component, with the hook passes the
// frame runs over them. One world per engine; reach it with World::Current().
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();
    // This world and its routines the process's current ones again (after another world came and went).
    void MakeCurrent();

    // A new object in the current scene (kept objects go through DontDestroyOnLoad). The
    // rooms: how many components and children it is about to get, so a recycled object
    // with room enough for them is handed out first.
    GameObject* CreateGameObject(std::string_view name, Transform* parent = nullptr, size_t componentRoom = 0,
                                 size_t childRoom = 0);
    // A template root: never ticked or found, only cloned.
    GameObject* CreateTemplate(std::string_view name, size_t componentRoom = 0, size_t childRoom = 0);

    // Clones an object tree: components and their bound fields are copied, and
    // references that point inside the original point inside the clone. With a
    // parent the clone keeps its local pose under it.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    // The same, the clone's root with room for that many more components and children
    // than the original has (what its caller adds), so a recycled object with it is taken.
    GameObject* InstantiateWithRoom(const GameObject& original, size_t moreComponents, size_t moreChildren,
                                    Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    template <class T>
    T* Instantiate(const T& componentOfOriginal, Transform* parent = nullptr) {
        GameObject* clone = Instantiate(componentOfOriginal.gameObject(), parent);
        return clone ? static_cast<T*>(lastCloneMap.at(&componentOfOriginal)) : nullptr;
    }

    // Destroys at the end of the frame (after a delay of scaled seconds).
    void Destroy(Object* object, float delaySeconds = 0.0f);
    // Keeps the object's root across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects)
            if (o && !o->isTemplate && (includeInactive || o->activeInHierarchy()))
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& o : objects)
            if (o && !o->isTemplate && (includeInactive || o->activeInHierarchy()))
                for (const auto& c : o->components)
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    GameObject* Find(std::string_view name) const;
    // Every live clone component made from this template component.
    template <class Fn>
    void ForEachCloneOf(const Component* source, Fn&& fn) const {
        for (size_t i = 0; i < objects.size(); ++i) {
            GameObject* o = objects[i].get();
            if (!o || o->IsTemplate() || o->IsPendingDestroy()) continue;
            for (size_t j = 0; j < o->Components().size(); ++j) {
                Component* c = o->Components()[j].get();
                if (c->TemplateSource() == source && !c->IsDestroyed()) fn(*c);
            }
        }
    }
    int ObjectCount() const;
    // Objects, of any world, that Destroy has marked and that are not freed yet: while
    // there are none, nothing is pending destruction and no parent chain need be asked.
    static int PendingDestroyCount() { return pendingDestroyCount; }

    // Scene building: objects made between BeginBuild and EndBuild get their
    // creation hooks only at EndBuild, all of them before any first run.
    void BeginBuild(int sceneHandle);
    void EndBuild();
    // Destroys every object of the scene at once (kept objects and templates stay).
    void UnloadScene();
    // Destroys every object, kept and template ones too.
    void Clear();
    int CurrentSceneHandle() const { return sceneHandle; }

    // Frame passes, in the order the engine's frame calls them.
    void RunPendingStarts();
    void FixedTick();
    void Tick();
    void LateTick();
    void ProcessDestroyQueue();
    void SendApplicationFocus(bool hasFocus);
    void GuiPass();

    RoutineScheduler& Routines() { return routines; }

    // Engine systems (physics, drawing) may own objects that the world must hand over.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    // Components that override one per-frame hook and are awake, enabled and
    // active in the hierarchy, in awake order. Kept current as those change,
    // so a pass visits only what it calls. version counts changes, so a pass
    // can tell that a hook changed the list under it.
    struct HookList {
        std::vector<Component*> items;
        uint64_t version = 0;
    };

    // The rooms: how many components and children it is about to get (a clone's), so a
    // recycled object with room enough is handed out first.
    GameObject* NewObject(std::string_view name, bool asTemplate, size_t componentRoom = 0, size_t childRoom = 0);
    // Puts c into or out of each hook list to match its state now.
    void SyncHooks(Component& c);
    static bool EarlierTick(const Component* a, uint64_t order);
    static bool LaterTick(uint64_t order, const Component* a);
    void RunHook(unsigned hook, void (Component::*fn)());
    void AwakeComponent(Component& c);
    void ActivateTree(GameObject& root);   // creation and enable hooks after becoming active
    void DeactivateTree(GameObject& root); // disable hooks, routines stop
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void Unregister(Component& c);
    GameObject* CloneTree(const GameObject& src, Transform* parent, RefRemap& remap, size_t moreComponents = 0,
                          size_t moreChildren = 0);
    // Clones original under parent, gives the clone's root the world pose when
    // one is passed, then runs the clone's hooks, so they see that pose.
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    GameObject* CloneWithHooks(const GameObject& original, Transform* parent, const Pose* pose, size_t moreComponents = 0,
                               size_t moreChildren = 0);

    RoutineScheduler routines;
    std::vector<std::unique_ptr<GameObject>> objects; // creation order; holes until compaction
    std::vector<Component*> tickList;                  // awoken components; holes until compaction
    HookList hookLists[kComponentHookCount];
    uint64_t nextTickOrder = 1;
    std::vector<RefBase> destroyQueue;
    struct Delayed {
        RefBase object;
        double time;
    };
    std::vector<Delayed> delayedDestroys;
    std::vector<GameObject*> buildList;
    RefRemap lastCloneMap;
    // DestroyNow's lists, kept with their room (a hook's own DestroyNow inside it makes its own).
    std::vector<GameObject*> destroyTree;
    std::vector<Transform*> destroyStack;
    bool destroyingTree = false;
    // Working lists of a scene load (the build's hooks in order and handles to them, the
    // roots unloaded) and of a clone made while building, kept with their room.
    std::vector<Component*> buildOrder, buildSorted;
    std::vector<int> buildOrders;
    std::vector<RefBase> buildAlive;
    std::vector<GameObject*> unloadRoots;
    std::vector<Transform*> cloneStack;
    int sceneHandle = 1;
    int nextSceneHandle = 2;
    // Set when a component may be due its first run; the first-run pass clears it. A flag, not a
    // count: a component destroyed before its first run must not hold back the next one's.
    bool startsPending = false;
    bool building = false;
    bool needsCompaction = false;
    inline static int pendingDestroyCount = 0;
};

// Shorthands for game code, on the current world.
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, parent);
}
inline void Destroy(Object* object, float delaySeconds = 0.0f) { World::Current().Destroy(object, delaySeconds); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}

} // namespace sb
