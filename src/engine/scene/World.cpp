/*
 * Owns the scene objects and takes their components through awake, enable, start, the ticks and
 * destruction. Clones made outside a build are activated at once; objects made during one wait in
 * buildList until EndBuild wakes them in execution order. AwakeComponent gives a component its
 * tick order, and SyncHooks keeps it in sorted lists, one per hook, that RunHook walks. Destroy
 * only queues: ProcessDestroyQueue runs the destruction, hands the remains to ObjectRecycler and
 * closes the holes left in objects and tickList.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <bit>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/ObjectRecycler.h"

namespace sb {
namespace {
World* current = nullptr;
// Every world alive, newest last: one made and gone while another lives hands the
// current place (and the routines' scheduler) back to the newest one left.
std::vector<World*> live;
} // namespace

World::World() {
    objects.reserve(1024);
    tickList.reserve(4096);
    for (HookList& list : hookLists) list.items.reserve(4096);
    destroyQueue.reserve(256);
    delayedDestroys.reserve(64);
    // A tree's destruction walks in these; the first may come in play (a cleared path).
    destroyTree.reserve(256);
    destroyStack.reserve(256);
    live.push_back(this);
    current = this;
    RoutineScheduler::SetCurrent(&routines);
}

World::~World() {
    // Destroy hooks run in here, so the world leaves the live list only afterwards and a hook can
    // still find it as the current one.
    Clear();
    std::erase(live, this);
    // With A, B and C made in that order and C current, C's end makes B current; B's end would
    // leave C in place.
    if (current != this) return;
    current = live.empty() ? nullptr : live.back();
    RoutineScheduler::SetCurrent(current ? &current->routines : nullptr);
}

World& World::Current() {
    if (!current) {
        static World fallback;
        current = &fallback;
    }
    return *current;
}

bool World::HasCurrent() { return current != nullptr; }

void World::MakeCurrent() {
    current = this;
    RoutineScheduler::SetCurrent(&routines);
}

// Takes a bare object and enters it in objects, which owns it from then on. During a build a
// non-template also joins buildList, so EndBuild wakes its components.
GameObject* World::NewObject(std::string_view name, bool asTemplate, size_t componentRoom, size_t childRoom) {
    // Assigned, so a recycled object's name keeps its room.
    GameObject* raw = ObjectRecycler::TakeObject(componentRoom, childRoom, name.size());
    raw->name = name;
    raw->world = this;
    raw->isTemplate = asTemplate;
    raw->live = !asTemplate;
    raw->sceneHandle = sceneHandle;
    GameObject::TouchTree();
    objects.emplace_back(raw);
    if (building && !asTemplate) buildList.push_back(raw);
    return raw;
}

GameObject* World::CreateGameObject(std::string_view name, Transform* parent, size_t componentRoom, size_t childRoom) {
    // A child made under a template is itself part of the template.
    GameObject* o = NewObject(name, parent && parent->gameObject().isTemplate, componentRoom, childRoom);
    if (parent) {
        o->transformComponent->parentTransform = parent;
        // The link is made by hand, without SetParent: the local values stay as they are, and the
        // stamp must be moved here for caches of world poses to notice the parent.
        o->transformComponent->Restamp();
        parent->childList.push_back(o->transformComponent);
        o->isActiveInTree = parent->gameObject().isActiveInTree;
        GameObject::TouchTree(*o);
    }
    return o;
}

GameObject* World::CreateTemplate(std::string_view name, size_t componentRoom, size_t childRoom) {
    return NewObject(name, true, componentRoom, childRoom);
}

// Walks the objects in the order they were made and returns the first match. Slots can be null
// between a destruction and the next compaction.
GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objects)
        if (o && !o->isTemplate && o->activeInHierarchy() && o->name == name) return o.get();
    return nullptr;
}

int World::ObjectCount() const {
    int n = 0;
    for (const auto& o : objects)
        if (o && !o->isTemplate) ++n;
    return n;
}

namespace {
// Which hooks c's own type overrides: the bound mask when c is exactly the bound
// type, every hook for an unbound subclass (its overrides are not known).
unsigned HooksOf(const Component& c) {
    const ClassInfo* cls = c.GetClass();
    if (cls && cls->type && *cls->type == typeid(c)) return cls->hooks;
    return ~0u;
}
} // namespace

// The argument orders differ because lower_bound passes the element first and upper_bound the
// value first.
bool World::EarlierTick(const Component* a, uint64_t order) { return a->tickOrder < order; }
bool World::LaterTick(uint64_t order, const Component* a) { return order < a->tickOrder; }

// Brings the component's places in the hook lists in line with its state. XOR leaves the bits that
// differ: one listed for two hooks and then disabled wants 0, so both bits are set and it leaves
// both lists. It has to run after each change to what the next line reads.
void World::SyncHooks(Component& c) {
    const bool live = c.awoken && !c.destroyed && c.isEnabled && c.owner && c.owner->isActiveInTree;
    const unsigned want = live ? c.hookMask & kListedHooks : 0u;
    const unsigned change = want ^ c.inHookLists;
    if (!change) return;
    for (int h = 0; h < kComponentHookCount; ++h) {
        const unsigned bit = 1u << h;
        if (!(change & bit)) continue;
        HookList& list = hookLists[h];
        if (want & bit) {
            // Sorted by tickOrder, so a component enabled again returns to its old place and not
            // to the end.
            list.items.insert(std::upper_bound(list.items.begin(), list.items.end(), c.tickOrder, LaterTick), &c);
        } else {
            // Tick orders come from a counter and do not repeat, so the first entry not below c's
            // order is c itself if it is listed.
            auto it = std::lower_bound(list.items.begin(), list.items.end(), c.tickOrder, EarlierTick);
            if (it != list.items.end() && *it == &c) list.items.erase(it);
        }
        // Tells a RunHook walking this list that its index may no longer fit.
        ++list.version;
    }
    c.inHookLists = want;
}

void World::RunHook(unsigned hook, void (Component::*fn)()) {
    // The hook must be a single bit, whose position is the list's index: 8 is bit 3, so list 3.
    HookList& list = hookLists[std::countr_zero(hook)];
    for (size_t i = 0; i < list.items.size();) {
        Component* c = list.items[i];
        // Read before the call, as the hook may take c out of the list.
        const uint64_t order = c->tickOrder;
        // Say orders 3, 5 and 7 are listed and 5 runs at index 1. If its hook disables 3, the list
        // is 5, 7 and stepping to index 2 would miss 7; the search past order 5 gives index 1,
        // which is 7.
        const uint64_t version = list.version;
        // Components are listed when they awake, before Start, and are passed over until
        // RunPendingStarts has marked them.
        if (c->started) (c->*fn)();
        // A hook that enabled, disabled or destroyed someone moved the list:
        // go on after this component's place, as a walk of the old list would.
        if (list.version == version) ++i;
        else i = static_cast<size_t>(std::upper_bound(list.items.begin(), list.items.end(), order, LaterTick) - list.items.begin());
    }
}

void World::AwakeComponent(Component& c) {
    if (c.awoken || c.destroyed) return;
    // The transform is only marked: it gets no tick place, no hooks and no Start.
    if (c.owner && &c == c.owner->transformComponent) {
        c.awoken = true;
        return;
    }
    // Set before any hook runs, so that a call reaching this component again from inside Awake
    // returns at the first check.
    c.awoken = true;
    c.tickIndex = static_cast<int>(tickList.size());
    c.tickOrder = nextTickOrder++;
    c.hookMask = HooksOf(c);
    tickList.push_back(&c);
    SyncHooks(c);
    startsPending = true;
    c.Awake();
    // Awake may have deactivated the object or disabled the component.
    if (!c.destroyed && c.isActiveAndEnabled()) c.OnEnable();
}

// Wakes components that have not been awake and enables again those that have. Children switched
// off themselves are passed over with all below them and keep their components asleep.
void World::ActivateTree(GameObject& root) {
    if (!root.activeInHierarchy()) return;
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < root.components.size(); ++i) {
        Component& c = *root.components[i];
        // A disabled component awakes too; AwakeComponent holds back only its OnEnable.
        if (!c.awoken) AwakeComponent(c);
        else if (c.isEnabled && !c.destroyed) {
            SyncHooks(c);
            c.OnEnable();
            // It was switched off before its first Start, and a pass since then may have cleared
            // the flag.
            if (!c.started) startsPending = true;
        }
    }
    for (size_t i = 0; i < root.transform().childList.size(); ++i) {
        GameObject& child = root.transform().childList[i]->gameObject();
        if (child.isActiveSelf) ActivateTree(child);
    }
}

// The tree's isActiveInTree flags must be down already: SyncHooks reads them, and would otherwise
// leave the components in their hook lists.
void World::DeactivateTree(GameObject& root) {
    for (size_t i = 0; i < root.components.size(); ++i) {
        Component& c = *root.components[i];
        routines.StopAll(&c);
        SyncHooks(c);
        if (c.awoken && c.isEnabled && !c.destroyed) c.OnDisable();
    }
    for (size_t i = 0; i < root.transform().childList.size(); ++i) {
        GameObject& child = root.transform().childList[i]->gameObject();
        if (child.isActiveSelf) DeactivateTree(child);
    }
}

// The handle stays in force after the build, so objects made later in play belong to this scene
// and are unloaded with it.
void World::BeginBuild(int handle) {
    building = true;
    sceneHandle = handle;
    buildList.clear();
}

void World::EndBuild() {
    // Down before the hooks below, so that a clone made by one is activated at once and not left
    // on buildList.
    building = false;
    // Kept with their room: a scene load is the one caller, and no hook inside ends a build.
    std::vector<Component*>& order = buildOrder;
    order.clear();
    for (GameObject* o : buildList)
        if (o->activeInHierarchy())
            for (auto& c : o->components) order.push_back(c.get());
    buildList.clear();
    // Creation hooks in execution order, then in the order the scene lists them: one pass
    // per order the classes declare (a few), as stable_sort would give without its buffer.
    auto orderOf = [](const Component* c) {
        const ClassInfo* cls = c->GetClass();
        return cls ? cls->executionOrder : 0;
    };
    // Orders 0, -10, 0 reduce to -10, 0. The second component then wakes first, followed by the
    // first and third in their listed order.
    buildOrders.clear();
    for (const Component* c : order) buildOrders.push_back(orderOf(c));
    std::sort(buildOrders.begin(), buildOrders.end());
    buildOrders.erase(std::unique(buildOrders.begin(), buildOrders.end()), buildOrders.end());
    buildSorted.clear();
    for (int at : buildOrders)
        for (Component* c : order)
            if (orderOf(c) == at) buildSorted.push_back(c);
    order.swap(buildSorted);
    std::vector<RefBase>& alive = buildAlive;
    alive.clear();
    // Held by handle, since a hook may destroy a component further down the list; its handle then
    // gives null.
    for (Component* c : order) alive.emplace_back(c);
    for (size_t i = 0; i < order.size(); ++i) {
        Component* c = static_cast<Component*>(alive[i].GetObject());
        // Asked again here because an earlier hook may have switched the owner off. The component
        // then stays asleep until ActivateTree reaches it.
        if (c && c->owner->activeInHierarchy()) AwakeComponent(*c);
    }
    alive.clear(); // lets the handles go, so their records are free again
    order.clear();
}

void World::RunPendingStarts() {
    if (!startsPending) return;
    // Lowered before the loop, so a component woken by a Start hook raises it again for the next
    // pass. The loop reads the size each time and so usually reaches that one in this pass too.
    startsPending = false;
    for (size_t i = 0; i < tickList.size(); ++i) {
        Component* c = tickList[i];
        // Inactive ones are left unstarted; ActivateTree raises the flag again when their object
        // comes back.
        if (!c || c->started || c->destroyed || !c->isActiveAndEnabled()) continue;
        // Marked before the call, so a pass entered from inside Start does not start it twice.
        c->started = true;
        c->Start();
    }
}

void World::FixedTick() {
    RunPendingStarts();
    RunHook(kHookFixedUpdate, &Component::FixedUpdate);
}

void World::Tick() {
    RunPendingStarts();
    RunHook(kHookUpdate, &Component::Update);
}

// Runs no pending starts: a component woken during Update gets its first LateUpdate only after a
// later FixedTick or Tick has started it.
void World::LateTick() { RunHook(kHookLateUpdate, &Component::LateUpdate); }

void World::GuiPass() { RunHook(kHookOnGUI, &Component::OnGUI); }

// Goes through tickList and not a hook list, so active components that have not started yet hear
// of it too.
void World::SendApplicationFocus(bool hasFocus) {
    for (size_t i = 0; i < tickList.size(); ++i) {
        Component* c = tickList[i];
        if (c && !c->destroyed && c->isActiveAndEnabled()) c->OnApplicationFocus(hasFocus);
    }
}

// Only queues the object; its hooks run and its memory is given up in ProcessDestroyQueue. Until
// then it goes on working as before.
void World::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    if (auto* t = dynamic_cast<Transform*>(object)) {
        Log::Error("Cannot destroy the Transform of \"" + t->gameObject().name + "\"; destroy the object instead");
        return;
    }
    if (delaySeconds > 0.0f) {
        // Kept by handle, so an object destroyed earlier by other means is simply passed over when
        // its time comes. At time 10 with a delay of 2, it is due in the first pass at 12 or
        // later.
        delayedDestroys.push_back({RefBase(object), Time::time + delaySeconds});
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        // A repeated request is dropped, which keeps pendingDestroyCount at one per object;
        // DestroyNow counts it down again.
        if (g->pendingDestroy) return;
        g->pendingDestroy = true;
        ++pendingDestroyCount;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->pendingDestroy) return;
        c->pendingDestroy = true;
    }
    destroyQueue.emplace_back(object);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->transform().root();
    // Starts from the topmost parent, so marking a child keeps its whole tree. UnloadScene passes
    // over handle 0.
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().sceneHandle = 0;
        for (Transform* c : t->childList) stack.push_back(c);
    }
}

void World::Unregister(Component& c) {
    routines.StopAll(&c);
    if (c.tickIndex >= 0 && static_cast<size_t>(c.tickIndex) < tickList.size() && tickList[c.tickIndex] == &c) {
        // The slot is emptied and not erased: other components' tickIndex values stay right, and a
        // pass walking the list by index loses no one.
        tickList[c.tickIndex] = nullptr;
        needsCompaction = true;
    }
    c.tickIndex = -1;
}

// Runs the closing hooks, OnDisable before OnDestroy, and takes the component off the lists. It
// frees nothing; that is left to the caller, and a second call returns at once.
void World::DestroyComponentNow(Component& c) {
    if (c.destroyed) return;
    if (c.awoken && c.isEnabled && c.owner->activeInHierarchy()) c.OnDisable();
    // Must come before SyncHooks, which then wants no hooks for it and takes it out of every list.
    c.destroyed = true;
    if (c.owner) GameObject::TouchTree(*c.owner);
    else GameObject::TouchTree();
    SyncHooks(c);
    // One that never awoke gets no OnDestroy either.
    if (c.awoken) {
        c.OnDestroy();
    }
    Unregister(c);
}

// Destroys an object with everything below it, at once: collect the tree, run all hooks, unlink
// the root from its parent, then give the objects back.
void World::DestroyNow(GameObject& object) {
    GameObject::TouchTree(object); // before it leaves its parent
    // Disable and destroy hooks for the whole tree first, then free it. The outermost
    // call works in lists kept with their room; a hook that destroys at once gets its own.
    std::vector<GameObject*> ownTree;
    std::vector<Transform*> ownStack;
    const bool outermost = !destroyingTree;
    std::vector<GameObject*>& tree = outermost ? destroyTree : ownTree;
    std::vector<Transform*>& stack = outermost ? destroyStack : ownStack;
    destroyingTree = true;
    tree.clear();
    stack.assign(1, &object.transform());
    // Parents enter the tree list before their children, and so get their hooks first; among
    // siblings the last comes first.
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        tree.push_back(&t->gameObject());
        for (Transform* c : t->childList) stack.push_back(c);
    }
    for (GameObject* g : tree)
        for (size_t i = 0; i < g->components.size(); ++i) DestroyComponentNow(*g->components[i]);
    // Done after the hooks, which can therefore still reach the parent, and before the object is
    // given back, or the parent's list would keep a pointer to it.
    if (Transform* p = object.transform().parentTransform) {
        auto& sib = p->childList;
        sib.erase(std::find(sib.begin(), sib.end(), &object.transform()));
        object.transform().parentTransform = nullptr;
        object.transform().Restamp();
    }
    for (GameObject* g : tree) {
        for (auto& slot : objects)
            if (slot.get() == g) {
                if (g->pendingDestroy) --pendingDestroyCount;
                // release leaves a null slot in objects, so a walk by index is not shifted;
                // ProcessDestroyQueue closes the gap.
                ObjectRecycler::GiveObject(slot.release());
                needsCompaction = true;
                break;
            }
    }
    if (outermost) destroyingTree = false;
}

void World::ProcessDestroyQueue() {
    for (size_t i = 0; i < delayedDestroys.size();) {
        if (Time::time >= delayedDestroys[i].time) {
            Object* o = delayedDestroys[i].object.GetObject();
            // The last entry fills the gap and i stays, so that entry is checked next. Delayed
            // requests therefore do not keep their order.
            delayedDestroys[i] = std::move(delayedDestroys.back());
            delayedDestroys.pop_back();
            if (o) Destroy(o);
        } else {
            ++i;
        }
    }
    // OnDestroy hooks may queue more; the index loop takes them too.
    for (size_t i = 0; i < destroyQueue.size(); ++i) {
        Object* o = destroyQueue[i].GetObject();
        // Already gone, for example with a parent that stood earlier in the queue.
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o)) {
            DestroyNow(*g);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            DestroyComponentNow(*c);
            GameObject& owner = *c->owner;
            auto& list = owner.components;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                // Taken out of its owning pointer first; erasing the slot as it was would free the
                // component before the recycler could keep it.
                Component* gone = it->release();
                list.erase(it);
                ObjectRecycler::GiveComponent(gone);
            }
            GameObject::TouchTree(owner); // pointers found to it are stale now
        }
    }
    destroyQueue.clear();
    if (needsCompaction) {
        // Holes are closed only here, so tick passes can walk by index safely.
        objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
        tickList.erase(std::remove(tickList.begin(), tickList.end(), nullptr), tickList.end());
        // Unregister finds a component's slot by tickIndex, so the numbers must follow the
        // closed-up list.
        for (size_t i = 0; i < tickList.size(); ++i) tickList[i]->tickIndex = static_cast<int>(i);
        needsCompaction = false;
    }
}

// Destroys the trees that belong to a scene. Templates and objects with handle 0 stay.
void World::UnloadScene() {
    std::vector<GameObject*>& roots = unloadRoots;
    roots.clear();
    for (auto& o : objects)
        if (o && !o->isTemplate && o->sceneHandle != 0 && !o->transform().parentTransform) roots.push_back(o.get());
    // The roots were gathered first because hooks run here may add objects, and a growing vector
    // would break the walk above.
    for (GameObject* r : roots) DestroyNow(*r);
    roots.clear();
    needsCompaction = true;
    // Also destroys what those hooks queued, and closes the holes before the next build begins.
    ProcessDestroyQueue();
}

// Unlike UnloadScene this takes templates and objects kept across loads too.
void World::Clear() {
    std::vector<GameObject*> roots;
    for (auto& o : objects)
        if (o && !o->transform().parentTransform) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(*r);
    // Requests still waiting are dropped, so the call below is left with closing the holes.
    destroyQueue.clear();
    delayedDestroys.clear();
    needsCompaction = true;
    ProcessDestroyQueue();
    startsPending = false;
}

// Copies an object and everything below it without running hooks, and notes each original and its
// copy in remap. References in the copied fields still point into the original until
// CloneWithHooks remaps them.
GameObject* World::CloneTree(const GameObject& src, Transform* parent, RefRemap& remap, size_t moreComponents,
                             size_t moreChildren) {
    const size_t componentRoom = src.components.size() + moreComponents;
    const size_t childRoom = src.transformComponent->childList.size() + moreChildren;
    GameObject* dst = NewObject(src.name, false, componentRoom, childRoom);
    dst->SetLayer(src.layer());
    dst->isActiveSelf = src.isActiveSelf;
    remap[&src] = dst;
    remap[src.transformComponent] = dst->transformComponent;
    Transform& dt = *dst->transformComponent;
    dt.SetLocalPosition(src.transformComponent->localPosition());
    dt.SetLocalRotation(src.transformComponent->localRotation());
    dt.SetLocalScale(src.transformComponent->localScale());
    if (parent) {
        dt.parentTransform = parent;
        dt.Restamp();
        parent->childList.push_back(&dt);
    }
    // Worked out from the copy's new parent, since the original may sit under a different one or
    // be a template.
    dst->isActiveInTree = dst->isActiveSelf && (!parent || parent->gameObject().isActiveInTree);
    dst->components.reserve(componentRoom);
    dt.childList.reserve(childRoom);
    for (auto& c : src.components) {
        // NewObject already supplied a transform, and its values were copied above.
        if (c.get() == src.transformComponent) continue;
        const ClassInfo* cls = c->GetClass();
        if (!cls || !cls->create) {
            Log::Error("Cannot clone a component of an unbound type on \"" + src.name + "\"");
            // The clone goes without this component; the rest of the tree is still copied.
            continue;
        }
        // Every bound field is copied in below, over a recycled one's last values.
        Component* nc = ObjectRecycler::TakeComponent(*cls, c.get());
        CopyFields(*cls, *c, *nc);
        nc->isEnabled = c->isEnabled;
        // Clones of clones still answer to the original template.
        nc->templateSource = c->templateSource ? c->templateSource : (src.isTemplate ? c.get() : nullptr);
        nc->owner = dst;
        dst->components.emplace_back(nc);
        remap[c.get()] = nc;
    }
    if (parent) GameObject::TouchTree(*dst);
    // The extra room is not passed on: it is meant for the root of the clone alone.
    for (Transform* child : src.transformComponent->childList) CloneTree(child->gameObject(), &dt, remap);
    return dst;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    return CloneWithHooks(original, parent, nullptr);
}

GameObject* World::InstantiateWithRoom(const GameObject& original, size_t moreComponents, size_t moreChildren,
                                       Transform* parent) {
    return CloneWithHooks(original, parent, nullptr, moreComponents, moreChildren);
}

// The common path of the Instantiate calls: copy the tree, remap its references, set the pose, and
// only then run hooks or leave them to EndBuild.
GameObject* World::CloneWithHooks(const GameObject& original, Transform* parent, const Pose* pose, size_t moreComponents,
                                  size_t moreChildren) {
    lastCloneMap.clear();
    bool wasBuilding = building;
    // The clone's hooks run below, after every reference is remapped.
    building = false;
    GameObject* root = CloneTree(original, parent, lastCloneMap, moreComponents, moreChildren);
    if (!original.isTemplate) root->name += "(Clone)"; // it holds original's name: kept room
    // Waits until the whole tree is copied. A component on the first child may refer to the
    // second, which has no copy yet while the first is being made.
    for (auto& [from, to] : lastCloneMap) {
        (void)from;
        if (auto* c = dynamic_cast<Component*>(to)) {
            if (const ClassInfo* cls = c->GetClass()) RemapFields(*cls, *c, lastCloneMap);
        }
    }
    building = wasBuilding;
    // Placed before any hook runs, so Awake and OnEnable already see the final pose.
    if (pose) {
        root->transform().SetPosition(pose->position);
        root->transform().SetRotation(pose->rotation);
    }
    if (building) {
        // No hooks run while building, so the kept list cannot be in use already.
        cloneStack.assign(1, &root->transform());
        while (!cloneStack.empty()) {
            Transform* t = cloneStack.back();
            cloneStack.pop_back();
            // The tree is listed here because NewObject, with building off, did not list it;
            // EndBuild wakes it with the rest of the scene.
            buildList.push_back(&t->gameObject());
            for (Transform* c : t->childList) cloneStack.push_back(c);
        }
    } else {
        ActivateTree(*root);
    }
    return root;
}

// The position and rotation are in world space even when a parent is given.
GameObject* World::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    const Pose pose{position, rotation};
    return CloneWithHooks(original, parent, &pose);
}

} // namespace sb
