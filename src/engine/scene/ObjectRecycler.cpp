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
// recycled one's bound fields while the rest is reset, and the ones waiting, by the
// object their fields were copied from (null: the defaults). A template's clone goes
// back to that template's clones, so the lists inside its fields come back in the same
// shape: a list of lists or curves copied over a shorter one would make the missing
// elements anew, and over a longer one would free the surplus ones' storage.
struct ObjectRecycler::Bin {
    std::unique_ptr<Object> defaults;
    std::unique_ptr<Object> stash;
    std::unordered_map<const Object*, std::vector<Object*>> kept;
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

constexpr size_t kListRoom = 16; // kept objects a list holds before it grows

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
        bin->kept[nullptr].reserve(kListRoom);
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
    if (keepFields) {
        SwapFields(cls, o, *bin.stash);
        // References have no storage worth keeping, and would hold their targets' life
        // records while the object waits.
        AssignFieldsOfKind(cls, *bin.defaults, o, "ref");
    }
}

Component* ObjectRecycler::TakeComponent(const ClassInfo& cls, const Object* fieldsFrom) {
    if (Enabled() && cls.assign) {
        auto it = Bins().find(&cls);
        if (it != Bins().end()) {
            Bin& bin = *it->second;
            std::vector<Object*>* from = nullptr;
            auto same = bin.kept.find(fieldsFrom);
            if (same != bin.kept.end() && !same->second.empty()) from = &same->second;
            // Else any of the class: those made from an object that is gone (a template
            // of an earlier content load, a clone's original) still serve.
            for (auto it2 = bin.kept.begin(); !from && it2 != bin.kept.end(); ++it2)
                if (!it2->second.empty()) from = &it2->second;
            if (from) {
                auto* c = static_cast<Component*>(from->back());
                from->pop_back();
                c->BeginLife();
                c->fieldsSource = fieldsFrom;
                if (!fieldsFrom) AssignFields(cls, *bin.defaults, *c);
                return c;
            }
        }
    }
    if (!cls.create || !cls.isComponent) return nullptr;
    auto* made = static_cast<Component*>(cls.create().release());
    made->fieldsSource = fieldsFrom;
    return made;
}

void ObjectRecycler::GiveComponent(Component* c) {
    if (!c) return;
    const ClassInfo* cls = c->GetClass();
    if (!Enabled() || !OfExactly(cls, *c) || !c->Recyclable()) {
        delete c;
        return;
    }
    Bin& bin = BinOf(*cls);
    const Object* source = c->fieldsSource; // the reset clears it
    Reset(*cls, bin, *c, true);
    // Lists are made as content loads (PrepareFor); one copied from anything else (a
    // clone of a clone) waits with the defaults' and serves any taker: a destroy makes no list.
    auto list = bin.kept.find(source);
    if (list == bin.kept.end()) list = bin.kept.find(nullptr);
    list->second.push_back(c);
}

void ObjectRecycler::PrepareFor(const GameObject& root) {
    if (!Enabled()) return;
    BinOf(*Transform::StaticClass());
    for (const auto& c : root.components) {
        const ClassInfo* cls = c->GetClass();
        if (!OfExactly(cls, *c) || !c->Recyclable()) continue;
        Bin& bin = BinOf(*cls);
        // Where it goes back (what its fields were copied from: a template, or a scene's
        // read copy, kept while the content is), and where its own clones go.
        for (const Object* source : {c->fieldsSource, root.isTemplate ? static_cast<const Object*>(c.get()) : nullptr}) {
            if (!source) continue;
            std::vector<Object*>& kept = bin.kept[source];
            if (kept.capacity() < kListRoom) kept.reserve(kListRoom);
        }
    }
    for (const Transform* child : root.transformComponent->childList) PrepareFor(child->gameObject());
}

GameObject* ObjectRecycler::TakeObject(size_t componentRoom, size_t childRoom, size_t nameRoom) {
    auto& kept = KeptObjects();
    if (!Enabled() || kept.empty()) return new GameObject();
    constexpr size_t kLooked = 32; // a bounded look: taking stays cheap with thousands kept
    size_t pick = kept.size() - 1;
    for (size_t n = 0; n < std::min(kept.size(), kLooked); ++n) {
        const GameObject* k = kept[kept.size() - 1 - n];
        if (k->components.capacity() >= componentRoom && k->transformComponent->childList.capacity() >= childRoom &&
            k->name.capacity() >= nameRoom) {
            pick = kept.size() - 1 - n;
            break;
        }
    }
    GameObject* o = kept[pick];
    kept[pick] = kept.back();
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
    size_t n = 0;
    if (it != Bins().end())
        for (const auto& [source, kept] : it->second->kept) n += kept.size();
    return n;
}

} // namespace sb
