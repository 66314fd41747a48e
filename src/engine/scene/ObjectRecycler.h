#pragma once
#include <cstddef>
#include <memory>

#include "engine/scene/Object.h"

namespace sb {

class ClassInfo;
class Component;
class GameObject;

// Destroyed scene objects and components, kept by class and handed out again with the
// room their lists, texts and curves had, as engines recycle what a level makes by the
// hundred. A recycled one gets a new identity (instance id, life record: handles to its
// last life read it as destroyed), and every member back at its class's defaults, by
// assignment from a default-made instance of the class, which keeps the storage; its
// bound fields then take a template's values or the defaults, by assignment too.
// A class is recycled when it can be assigned and the component is exactly that bound
// class; others are freed as before. Sanitizer builds free everything, so a use after
// free is still caught. The main thread alone makes and destroys objects.
class ObjectRecycler {
public:
    // False in sanitizer builds: Take makes new ones and Give frees.
    static bool Enabled();

    // A component of exactly `cls`, recycled when one is kept, else newly made (null
    // when the class cannot be made). With fieldsFrom the caller then assigns it every
    // bound field of that object (a clone's template); without, they hold the class's
    // defaults. One whose fields last came from the same object is handed out first.
    static Component* TakeComponent(const ClassInfo& cls, const Object* fieldsFrom);
    // Takes a component whose destruction hooks have run and that is in no list of the
    // world: kept for reuse, or freed.
    static void GiveComponent(Component* component);

    // A scene object with its transform, recycled or new, as a new GameObject is. Of the
    // last few kept, the latest with room for that many components and children and that
    // long a name is handed out first (a clone of the template it last was, most often).
    static GameObject* TakeObject(size_t componentRoom = 0, size_t childRoom = 0, size_t nameRoom = 0);
    // Takes an object whose tree has been destroyed (hooks run, out of its parent's
    // children and the world's list); its components go back by class.
    static void GiveObject(GameObject* object);

    // Makes ready, while content loads, what the first destroy of root's tree would make in
    // play: the bins of its components' classes and the lists its components go back to
    // (by what their fields were copied from), and, for a template, its clones' lists.
    static void PrepareFor(const GameObject& root);

    // How many of the class (GameObject's for scene objects) wait to be handed out.
    static size_t KeptCount(const ClassInfo& cls);

    // For owners that keep objects of their own for later (a renderer's material copies):
    // a T made now without an identity, which Revive gives it when it is handed out, so
    // instance ids run as if it had been made then; Retire ends a life without freeing
    // (handles to it read it as destroyed), for a later Revive.
    template <class T>
    static std::unique_ptr<T> MakeWithoutIdentity() {
        Object::makingDefaults = true;
        auto made = std::make_unique<T>();
        Object::makingDefaults = false;
        return made;
    }
    static void Revive(Object& o) { o.BeginLife(); }
    static void Retire(Object& o) { o.EndLife(); }

    struct Bin; // one class's kept objects (ObjectRecycler.cpp)

private:
    static Bin& BinOf(const ClassInfo& cls);
    // Ends o's life and puts every member back at the class's defaults; with keepFields
    // the bound fields keep their last values (and storage) for the next owner to assign.
    static void Reset(const ClassInfo& cls, Bin& bin, Object& o, bool keepFields);
};

} // namespace sb
