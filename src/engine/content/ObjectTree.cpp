/*
 * Holds detached object trees, copies them and builds them into a world. Each step that makes a
 * counterpart of an object records the pair in a RefRemap, and references are switched over only
 * after the objects exist, because a field may point at something made later. Commit leaves that
 * last switch to its caller, while CopyTree does it itself. Pairing a template with its clone
 * rests on both keeping components and children in the same order.
 */
#include "engine/content/ObjectTree.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace sb {

ObjectTree::ObjectTree() = default;
ObjectTree::~ObjectTree() = default;

// The tree owns every object in one flat list, children included. The returned pointer stays good
// while the list grows, since only the unique_ptrs move, and dies with the tree.
GameObject* ObjectTree::NewObject(std::string name, GameObject* parent) {
    owned.push_back(std::make_unique<GameObject>());
    GameObject* o = owned.back().get();
    o->name = std::move(name);
    if (parent) o->transform().SetParent(&parent->transform(), false);
    return o;
}

// Works in two passes: CopyInto makes the whole copy and fills remap, then the fields of each
// copied component are mapped. Mapping during the copy would miss references to objects further on
// in the tree.
GameObject* ObjectTree::CopyTree(const GameObject& source, GameObject* parent) {
    RefRemap remap;
    GameObject* copy = CopyInto(source, parent, remap);
    for (auto& [from, to] : remap)
        if (auto* c = dynamic_cast<Component*>(to))
            if (const ClassInfo* cls = c->GetClass()) RemapFields(*cls, *c, remap);
    return copy;
}

namespace {
// Name, layer, active flag and local pose: what a scene object holds besides components.
void CopyObjectState(const GameObject& from, GameObject& to) {
    to.name = from.name;
    to.SetLayer(from.layer());
    CopyFields(*Transform::StaticClass(), from.transform(), to.transform());
    if (to.activeSelf() != from.activeSelf()) to.SetActive(from.activeSelf());
}

// Adds a component of c's class to `to` with c's fields and enabled flag.
Component* AddCopy(const Component& c, GameObject& to) {
    // A class that cannot be created gives null; callers then leave the component out of the
    // remap.
    const ClassInfo* cls = c.GetClass();
    if (!cls || !cls->create) return nullptr;
    // Detached or building objects: no hook runs as it is added.
    Component* made = to.AddComponentLike(c);
    if (!made) return nullptr;
    if (!c.enabled()) made->SetEnabled(false);
    return made;
}
} // namespace

// Copies depth first, parent before children, and keeps the children's order. The transform is
// skipped among the components because the new object already has its own, filled by
// CopyObjectState.
GameObject* ObjectTree::CopyInto(const GameObject& source, GameObject* parent, RefRemap& remap) {
    GameObject* dst = NewObject(source.name, parent);
    CopyObjectState(source, *dst);
    remap[&source] = dst;
    remap[&source.transform()] = &dst->transform();
    for (const auto& c : source.Components()) {
        if (c.get() == &source.transform()) continue;
        if (Component* made = AddCopy(*c, *dst)) remap[c.get()] = made;
    }
    for (Transform* child : source.transform().children()) CopyInto(child->gameObject(), dst, remap);
    return dst;
}

namespace {
// Builds one node and what lies below it. An instance gets its whole subtree from Instantiate, so
// only plain nodes walk node.children.
void CommitNode(const ObjectTree::Node& node, World& world, Transform* parent, bool asTemplate, RefRemap& remap,
                std::vector<Component*>& made, std::vector<GameObject*>& builtRoots) {
    const GameObject& src = *node.object;
    GameObject* real = nullptr;
    if (node.instanceOf) {
        // A true clone, so wiring aimed at the template reaches it too.
        real = world.Instantiate(*node.instanceOf, parent);
        // Only the root of the instance takes its name, layer, active flag and pose from the
        // staged copy; objects below it keep what the clone gave them.
        CopyObjectState(src, *real);
        // Must come before the loop below, which finds the clone's component for each staged one
        // through remap.
        MapSameShape(src, *real, remap);
        for (Component* staged : node.overridden) {
            auto it = remap.find(staged);
            if (it == remap.end()) continue;
            auto* clone = static_cast<Component*>(it->second);
            CopyFields(*staged->GetClass(), *staged, *clone);
            made.push_back(clone); // its references into the scene are mapped with the rest
        }
    } else {
        const size_t componentRoom = src.Components().size(), childRoom = node.children.size();
        // Only the root of a template goes through CreateTemplate; its descendants are ordinary
        // objects created under a parent.
        real = asTemplate && !parent ? world.CreateTemplate(src.name, componentRoom, childRoom)
                                     : world.CreateGameObject(src.name, parent, componentRoom, childRoom);
        real->ReserveComponents(componentRoom);
        real->transform().ReserveChildren(childRoom);
        CopyObjectState(src, *real);
        remap[&src] = real;
        remap[&src.transform()] = &real->transform();
        for (const auto& c : src.Components()) {
            if (c.get() == &src.transform()) continue;
            if (Component* copy = AddCopy(*c, *real)) {
                remap[c.get()] = copy;
                made.push_back(copy);
            }
        }
        // The children need this object's transform as their parent, so they are built after it.
        for (const ObjectTree::Node& child : node.children)
            CommitNode(child, world, &real->transform(), asTemplate, remap, made, builtRoots);
    }
    if (!parent) builtRoots.push_back(real);
}
} // namespace

// Adds to remap, made and builtRoots without clearing them, so several trees can be committed into
// the same collections and their references mapped together afterwards.
void ObjectTree::Commit(World& world, bool asTemplate, RefRemap& remap, std::vector<Component*>& made,
                        std::vector<GameObject*>& builtRoots) const {
    for (const Node& n : roots) CommitNode(n, world, nullptr, asTemplate, remap, made, builtRoots);
}

// Takes one name per round: for "Track/Blade" the first round searches the roots for "Track", the
// second searches its children for "Blade". Ambiguity is judged at each step, so two roots named
// "Track" fail even if only one of them has a "Blade".
GameObject* FindObjectByPath(const std::vector<GameObject*>& roots, std::string_view path, std::string& problem) {
    GameObject* at = nullptr;
    std::string walked;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string_view name = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        GameObject* match = nullptr;
        int count = 0;
        // Counts every match instead of stopping at the first, so that a duplicate name is
        // noticed.
        auto consider = [&](GameObject* o) {
            if (o->name == name) {
                match = o;
                ++count;
            }
        };
        if (!at) for (GameObject* r : roots) consider(r);
        else for (Transform* c : at->transform().children()) consider(&c->gameObject());
        std::string where = walked.empty() ? std::string("at the top level") : "under \"" + walked + "\"";
        if (count == 0) {
            problem = "no object \"" + std::string(name) + "\" " + where;
            return nullptr;
        }
        if (count > 1) {
            problem = "two or more objects named \"" + std::string(name) + "\" " + where + "; give the one you mean an \"id\"";
            return nullptr;
        }
        at = match;
        if (!walked.empty()) walked += '/';
        walked += name;
        if (slash == std::string_view::npos) return at;
        start = slash + 1;
    }
}

// Pairs purely by position and compares neither names nor classes, so both trees must really have
// the same shape. Where one side has more components or children, the surplus stays unmapped.
void MapSameShape(const GameObject& from, GameObject& to, RefRemap& remap) {
    remap[&from] = &to;
    remap[&from.transform()] = &to.transform();
    // The components other than the transforms, paired in order.
    const auto& a = from.Components();
    const auto& b = to.Components();
    // Each side skips its own transform, wherever it stands: [Transform, A, B] against [A,
    // Transform, B] still pairs A with A and B with B.
    for (size_t i = 0, j = 0;; ++i, ++j) {
        while (i < a.size() && a[i].get() == &from.transform()) ++i;
        while (j < b.size() && b[j].get() == &to.transform()) ++j;
        if (i >= a.size() || j >= b.size()) break;
        remap[a[i].get()] = b[j].get();
    }
    const auto& fc = from.transform().children();
    const auto& tc = to.transform().children();
    for (size_t i = 0; i < fc.size() && i < tc.size(); ++i) MapSameShape(fc[i]->gameObject(), tc[i]->gameObject(), remap);
}

} // namespace sb
