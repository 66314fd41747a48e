#pragma once
// The objects of one scene or template file before they enter the world:
// detached scene objects (no world, no hooks) that the loader reads fields
// into. Only a file without errors is committed, so a bad file builds nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/ClassDB.h"

namespace sb {

class GameObject;
class Transform;
class World;

class ObjectTree {
public:
    struct Node {
        GameObject* object = nullptr;
        // For a placed instance: the template root it is a clone of; `object`
        // is then a detached copy of that template, standing in for the clone.
        const GameObject* instanceOf = nullptr;
        std::vector<Node> children;
        // For an instance: the components of `object` whose fields the scene sets,
        // carried to the clone when it is built.
        std::vector<Component*> overridden;
    };

    ObjectTree();
    ~ObjectTree();
    ObjectTree(const ObjectTree&) = delete;
    ObjectTree& operator=(const ObjectTree&) = delete;

    // A detached object under parent (a root without one).
    GameObject* NewObject(std::string name, GameObject* parent);
    // A detached copy of a tree: components and fields copied, references inside
    // it pointed at the copy.
    GameObject* CopyTree(const GameObject& source, GameObject* parent);

    std::vector<Node> roots;

    // Builds the nodes in the world: template roots with CreateTemplate when
    // asTemplate, instances with Instantiate, everything else with
    // CreateGameObject and AddComponent. Fills remap (detached → built) and
    // lists the components it made from authored entries, which still need
    // RemapFields once every file of the load is in.
    void Commit(World& world, bool asTemplate, RefRemap& remap, std::vector<Component*>& made,
                std::vector<GameObject*>& builtRoots) const;

private:
    GameObject* CopyInto(const GameObject& source, GameObject* parent, RefRemap& remap);
    std::vector<std::unique_ptr<GameObject>> owned;
};

// The object at a '/'-separated path of names below `roots` (the first name is
// one of the roots). Null with `problem` set when no object or two objects match.
GameObject* FindObjectByPath(const std::vector<GameObject*>& roots, std::string_view path, std::string& problem);

// Maps every object, transform and component of `from` to the one at the same
// place in `to` (trees of the same shape, such as a template and its clone).
void MapSameShape(const GameObject& from, GameObject& to, RefRemap& remap);

} // namespace sb
