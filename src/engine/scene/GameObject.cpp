/*
 * Keeps a scene object's cached active flag, the tree versions and the component list in step as
 * objects are switched and components added. SetActive refreshes the subtree's flags and the
 * versions first, so hooks run by the world already see the new state. Adding by class or by copy
 * takes the component from ObjectRecycler and ends in AttachComponent.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/ObjectRecycler.h"
#include "engine/scene/World.h"

namespace sb {

SB_REGISTER(GameObject, void)
// Wiring may show and hide objects, as editors' callback lists do.
void GameObject::Bind(ClassBinder<GameObject>& b) { b.Operation("SetActive", &GameObject::SetActive); }

GameObject::GameObject() {
    auto t = std::make_unique<Transform>();
    transformComponent = t.get();
    t->owner = this;
    // Room for the transform and the few components most objects have, in one allocation.
    components.reserve(4);
    // Put in directly, not through AttachComponent, so the transform comes first and the tree
    // versions stay unchanged.
    components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int value) {
    if (value == layerIndex) return;
    layerIndex = value;
    // Goes by index and rereads the size, so a hook may add components without breaking the loop.
    for (size_t i = 0; i < components.size(); ++i) components[i]->OnLayerChanged();
}

void GameObject::TouchTree(const GameObject& at) {
    ++treeVersion;
    // Starts at the object itself and stops at the nearest watcher, so nested watchers count one
    // change once.
    for (const Transform* t = &at.transform(); t; t = t->parent())
        if (t->gameObject().watchesSubtree) {
            ++watchedTreeVersion;
            return;
        }
}

void GameObject::RefreshActiveInTree() {
    const Transform* p = transformComponent->parent();
    // The parent's flag already covers its own ancestors, so a parent must be refreshed before its
    // children.
    isActiveInTree = isActiveSelf && (!p || p->gameObject().isActiveInTree);
    for (Transform* child : transformComponent->children()) child->gameObject().RefreshActiveInTree();
}

void GameObject::SetActive(bool value) {
    if (value == isActiveSelf) return;
    // Read before the flag changes: under an inactive parent it is false before and after, so
    // ApplyActive runs no hooks.
    bool was = activeInHierarchy();
    isActiveSelf = value;
    RefreshActiveInTree();
    TouchTree(*this);
    ApplyActive(was);
}

void GameObject::ApplyActive(bool wasActive) {
    bool now = activeInHierarchy();
    if (!world || !live || wasActive == now) return;
    if (now) world->ActivateTree(*this);
    else world->DeactivateTree(*this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner = this;
    components.push_back(std::move(c));
    TouchTree(*this);
    // While the world is building, the component is attached but not awoken here.
    if (world && live && !world->building && activeInHierarchy()) {
        world->AwakeComponent(*raw);
    }
}

Component* GameObject::AddComponentLike(const Component& source) {
    const ClassInfo* cls = source.GetClass();
    if (!cls || !cls->create || !cls->isComponent) {
        Log::Error("Cannot add a copy of a component of \"" + name + "\": not a bound component type that can be created");
        return nullptr;
    }
    // Every bound field is copied in, over a recycled one's last values (their storage kept).
    Component* c = ObjectRecycler::TakeComponent(*cls, &source);
    CopyFields(*cls, source, *c);
    AttachComponent(std::unique_ptr<Component>(c));
    return c;
}

Component* GameObject::AddComponent(const ClassInfo& cls) {
    if (!cls.create || !cls.isComponent) {
        Log::Error("Cannot add \"" + cls.name + "\": not a component type that can be created");
        return nullptr;
    }
    // With a null source, a recycled component gets its class's default field values.
    Component* c = ObjectRecycler::TakeComponent(cls, nullptr);
    AttachComponent(std::unique_ptr<Component>(c));
    return c;
}

} // namespace sb
