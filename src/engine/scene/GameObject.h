#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/ClassDB.h"
#include "engine/scene/Object.h"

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

    int layer = 0;

    Transform& transform() const { return *transformComponent; }
    bool activeSelf() const { return isActiveSelf; }
    bool activeInHierarchy() const;
    // Runs enable/disable hooks down the tree; deactivating stops routines.
    void SetActive(bool value);

    // Adds a component; creation and enable hooks run at once if the object is live and active.
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(const ClassInfo& cls);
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

    void AttachComponent(std::unique_ptr<Component> c);
    void ApplyActive(bool wasActive);

    Transform* transformComponent = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    World* world = nullptr;
    bool isActiveSelf = true;
    bool live = false;
    bool isTemplate = false;
    bool pendingDestroy = false;
    int sceneHandle = 0; // 0: kept across scene loads
};

} // namespace sb

#include "engine/scene/Transform.h"

namespace sb {
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform().children())
        if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (T* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
}
template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform().children()) child->gameObject().template GetComponentsInChildren<T>(out, includeInactive);
}
} // namespace sb
