#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/reflect/ClassDB.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectRecycler.h"

namespace sb {

class Component;
class Transform;
class World;

// A scene object: name, layer, active flag, a transform and components.
class GameObject final : public Object {
    SB_CLASS(GameObject)
public:
    GameObject();
    ~GameObject() override;

    int layer() const { return layerIndex; }
    // Colliders on the object follow at the next physics step.
    void SetLayer(int value);

    Transform& transform() const { return *transformComponent; }
    bool activeSelf() const { return isActiveSelf; }
    // Kept current on activation and parent changes, so asking costs nothing.
    bool activeInHierarchy() const { return isActiveInTree; }
    // Runs enable/disable hooks down the tree; deactivating stops routines.
    void SetActive(bool value);

    // Adds a component; creation and enable hooks run at once if the object is live and active.
    template <class T>
    T* AddComponent() {
        // A class bound as itself comes from ObjectRecycler, as AddComponent(cls) does.
        if constexpr (requires { T::StaticClass(); }) {
            const ClassInfo* cls = T::StaticClass();
            if (cls->type && *cls->type == typeid(T)) {
                if (auto* made = static_cast<T*>(ObjectRecycler::TakeComponent(*cls, nullptr))) {
                    AttachComponent(std::unique_ptr<Component>(made));
                    return made;
                }
            }
        }
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(const ClassInfo& cls);
    // Adds a component of source's exact bound class holding source's bound fields (all of
    // them, private ones too), written before its hooks can run.
    Component* AddComponentLike(const Component& source);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Room for this many components, for an object known to get more in play.
    void ReserveComponents(size_t count) { components.reserve(count); }

    // Changes whenever any object, component, activation, enabled flag or parent
    // changes: caches built from the tree compare it to tell they are stale.
    static uint64_t TreeVersion() { return treeVersion; }
    static void TouchTree() { ++treeVersion; }
    // A change of the tree at `at` (its components, activation, enabled flags, its place
    // under a parent): also counted in WatchedTreeVersion when `at` is in a watched subtree.
    static void TouchTree(const GameObject& at);
    // Changes only with the tree at or under an object that watches its subtree (a
    // canvas), so a cache of such a subtree is not rebuilt for changes elsewhere.
    static uint64_t WatchedTreeVersion() { return watchedTreeVersion; }
    // Counts this object's subtree in WatchedTreeVersion from now on (never undone: a stale
    // watch costs a rebuild, never a missed change).
    void WatchSubtree() { watchesSubtree = true; }

    // True once the world has run its hooks (false for templates).
    bool IsLive() const { return live; }
    bool IsTemplate() const { return isTemplate; }
    // Destroy has been asked for; it happens at the end of the frame.
    bool IsPendingDestroy() const { return pendingDestroy; }
    int SceneHandle() const { return sceneHandle; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class ObjectRecycler; // puts a recycled object back to the state below

    void AttachComponent(std::unique_ptr<Component> c);
    void ApplyActive(bool wasActive);
    // Recomputes the cached hierarchy flag of this object and its subtree.
    void RefreshActiveInTree();

    Transform* transformComponent = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    World* world = nullptr;
    int layerIndex = 0;
    bool isActiveSelf = true;
    bool isActiveInTree = true; // isActiveSelf of this object and every parent
    bool live = false;
    bool isTemplate = false;
    bool pendingDestroy = false;
    bool watchesSubtree = false;
    int sceneHandle = 0; // 0: kept across scene loads
    inline static uint64_t treeVersion = 0;
    inline static uint64_t watchedTreeVersion = 0;
};

} // namespace sb

#include "engine/scene/Component.h"

namespace sb {
template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
} // namespace sb

// The tree-walking templates need Transform: they are defined at its end.
#include "engine/scene/Transform.h"
