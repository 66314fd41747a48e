#pragma once
#include <string>

#include "engine/reflect/ClassDB.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace sb {

// Base of a component that exists once and survives scene loads:
//   class Music : public PersistentSingleton<Music> { SB_CLASS(Music) ... };
// The first instance to be created registers itself and is kept across loads;
// any later one destroys its whole scene object.
template <class T>
class PersistentSingleton : public Component {
public:
    // The one instance: the registered one, else the first active T in the
    // loaded scenes, else a new T on a new empty scene object.
    static T* Instance() {
        if (!_instance) _instance = FindObjectOfType<T>();
        if (!_instance) {
            GameObject* holder = World::Current().CreateGameObject(HolderName());
            T* made = holder->AddComponent<T>(); // its creation hook registers it when the world is live
            if (!_instance) _instance = made;
        }
        return _instance.Get();
    }

protected:
    // Derived classes that override this call it first.
    void Awake() override {
        if (!_instance || _instance == static_cast<T*>(this)) {
            // Also when Instance() stored this before its creation hook ran
            // (added during a scene build): it still has to be kept.
            _instance = static_cast<T*>(this);
            World::Current().DontDestroyOnLoad(&gameObject());
        } else {
            Destroy(&gameObject());
        }
    }

    // Empty at start; reads empty again once its component is destroyed.
    static inline Ref<T> _instance;

private:
    static std::string HolderName() {
        if constexpr (requires { T::StaticClass(); }) return T::StaticClass()->name;
        else return "PersistentSingleton";
    }
};

} // namespace sb
