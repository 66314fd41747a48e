#pragma once
#include "engine/scene/GameObject.h"

namespace sb {

// Adds to `destination` a new component of the same concrete type as
// `original` and copies into it every public bound field of that type (base
// types' fields included); fields bound with Private() and unbound members are
// not copied. The component is added first, so when `destination` is live its
// creation hooks run before the copy, with the code defaults. References are
// copied as they are: they still point where the original's point.
// Returns null, after one error line, for an unbound type, a Transform (every
// object has its own) or a type that cannot be created.
Component* CopyComponent(const Component& original, GameObject& destination);

template <class T>
T* CopyComponent(const T& original, GameObject& destination) {
    return dynamic_cast<T*>(CopyComponent(static_cast<const Component&>(original), destination));
}

} // namespace sb
