#include "engine/scene/ObjectRecycler.h"

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/reflect/ClassDB.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sb {

// What one class keeps: its defaults, a second default-made instance that holds a
// recycled one's bound fields while the rest is reset, and the ones waiting.
struct ObjectRecycler::Bin {
    std::unique_ptr<Object> defaults;
    std::unique_ptr<Object> stash;
    std::vector<Object*> kept;
};

namespace {
// Never freed: objects destroyed at exit may still come back to them.
std::unordered_map<const ClassInfo*, ObjectRecycler::Bin*>& Bins() {
    static auto* bins = [] {
        auto* b = new std::unordered_map<const ClassInfo*, ObjectRecycler::Bin*>();
        b->reserve(256);
        return b;
    }();
    return *bins;
}

std::vector<GameObject*>& KeptObjects() {
    static auto* kept = [] {
        auto* k = new std::vector<GameObject*>();
        k->reserve(1024);
        return k;
    }();
    return *kept;
}

bool OfExactly(const ClassInfo* cls, const Object& o) {
    return cls && cls->assign && cls->create && cls->type && *cls->type == typeid(o);
}
} // namespace

bool ObjectRecycler::Enabled() { return Object::KeepsFreedMemory(); }

ObjectRecycler::Bin& ObjectRecycler::BinOf(const ClassInfo& cls) {
    Bin*& bin = Bins()[&cls];
    if (!bin) {
        bin = new Bin();
        // Default-made without an identity, so instance ids run as they would without them.
        Object::makingDefaults = true;
        bin->defaults = cls.create();
        bin->stash = cls.create();
        Object::makingDefaults = false;
        bin->kept.reserve(64);
    }
    return *bin;
}

void ObjectRecycler::Reset(const ClassInfo& cls, Bin& bin, Object& o, bool keepFields) {
    o.EndLife();
    // The bound fields step aside while everything is assigned the defaults, and come
    // back with their storage: a list keeps its elements' texts and lists for the next
    // copy. Whoever takes the component assigns every bound field again.
    if (keepFields) SwapFields(cls, o, *bin.stash);
    cls.assign(o, *bin.defaults);
    if (keepFields) SwapFields(cls, o, *bin.stash);
}

Component* ObjectRecycler::TakeComponent(const ClassInfo& cls, bool fieldsFollow) {
    if (Enabled() && cls.assign) {
        auto it = Bins().find(&cls);
        if (it != Bins().end() && !it->second->kept.empty()) {
            Bin& bin = *it->second;
            auto* c = static_cast<Component*>(bin.kept.back());
            bin.kept.pop_back();
            c->BeginLife();
            if (!fieldsFollow) AssignFields(cls, *bin.defaults, *c);
            return c;
        }
    }
    if (!cls.create || !cls.isComponent) return nullptr;
    return static_cast<Component*>(cls.create().release());
}

void ObjectRecycler::GiveComponent(Component* c) {
    if (!c) return;
    const ClassInfo* cls = c->GetClass();
    if (!Enabled() || !OfExactly(cls, *c) || !c->Recyclable()) {
        delete c;
        return;
    }
    Bin& bin = BinOf(*cls);
    Reset(*cls, bin, *c, true);
    bin.kept.push_back(c);
}

GameObject* ObjectRecycler::TakeObject() {
    auto& kept = KeptObjects();
    if (!Enabled() || kept.empty()) return new GameObject();
    GameObject* o = kept.back();
    kept.pop_back();
    // In the order a new one takes them: the object's id, then its transform's.
    o->BeginLife();
    o->transformComponent->BeginLife();
    o->transformComponent->owner = o;
    return o;
}

void ObjectRecycler::GiveObject(GameObject* o) {
    if (!o) return;
    if (!Enabled()) {
        delete o;
        return;
    }
    Transform* t = o->transformComponent;
    for (auto& c : o->components) {
        Component* raw = c.release();
        if (raw != t) GiveComponent(raw);
    }
    o->components.clear();
    o->components.emplace_back(t);
    if (t->queued) {
        // As the transform's destructor does: the drained queue must not hold it.
        auto& q = Transform::MovedQueue();
        q.erase(std::find(q.begin(), q.end(), t));
    }
    // A new object's transform is at the origin: its fields are plain values, none kept.
    Reset(*Transform::StaticClass(), BinOf(*Transform::StaticClass()), *t, false);
    o->EndLife();
    // A new GameObject's state (GameObject.h); the name keeps its room for the next one.
    o->world = nullptr;
    o->layerIndex = 0;
    o->isActiveSelf = true;
    o->isActiveInTree = true;
    o->live = false;
    o->isTemplate = false;
    o->pendingDestroy = false;
    o->watchesSubtree = false;
    o->sceneHandle = 0;
    KeptObjects().push_back(o);
}

size_t ObjectRecycler::KeptCount(const ClassInfo& cls) {
    if (&cls == GameObject::StaticClass()) return KeptObjects().size();
    auto it = Bins().find(&cls);
    return it == Bins().end() ? 0 : it->second->kept.size();
}

} // namespace sb
