/*
 * Copies a component through its ClassInfo: the checks that can refuse come first, so a refusal
 * leaves the destination as it was, then AddComponent makes the instance and CopyPublicFields
 * fills it if there is one.
 */
#include "engine/reflect/CopyComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace sb {

Component* CopyComponent(const Component& original, GameObject& destination) {
    const ClassInfo* cls = original.GetClass();
    if (!cls || !cls->create) {
        Log::Error("CopyComponent: the component is not of a bound type that can be created");
        return nullptr;
    }
    if (cls->IsA(Transform::StaticClass())) {
        Log::Error("CopyComponent: \"" + destination.name + "\" already has its Transform");
        return nullptr;
    }
    Component* copy = destination.AddComponent(*cls);
    if (copy) CopyPublicFields(*cls, original, *copy);
    return copy;
}

} // namespace sb
