#pragma once
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sb {

// Static helpers for scene objects, components and transforms. Each takes the
// thing it acts on first, so a call reads like a member call of that thing.
struct MonoClassExtensions {
    // Calls action(item), then returns item. The action sees item read-only:
    // it can act on what a pointer points at, not change the value returned.
    template <class T, class F>
    static T With(T item, F&& action) {
        std::forward<F>(action)(static_cast<const T&>(item));
        return item;
    }

    // Adds to destination a new component of original's concrete type and
    // copies every bound (public) field into it; its creation hooks run in the
    // add, before the copy, as for any added component. Null (and one log
    // line) when the concrete type has no binding of its own or cannot be created.
    template <class T>
    static T* CopyComponent(const T& original, GameObject& destination) {
        return dynamic_cast<T*>(CopyComponentOf(original, destination));
    }
    static Component* CopyComponentOf(const Component& original, GameObject& destination);

    // True only for an empty reference: one whose object was destroyed after it
    // was set is not null.
    static bool IsNull(const Ref<GameObject>& g) { return !g.IsSet(); }
    static bool IsNull(const Ref<Component>& c) { return !c.IsSet(); }

    // Exact, case-sensitive.
    static bool CompareName(const GameObject& g, std::string_view name) { return g.name == name; }

    // Makes parent's transform g's parent, keeping g's world position, rotation and scale.
    static void SetParent(GameObject& g, GameObject& parent) { g.transform().SetParent(&parent.transform(), true); }
    // Destroys every direct child at the end of the frame (the ordinary deferred destruction).
    static void DestroyChildren(GameObject& parent);
    // Re-parents every direct child of from to to with SetParent, in their old order.
    static void MoveChildren(GameObject& from, GameObject& to);

    // Bit i set when layer collides with layer i; -1 takes gameObject's layer.
    // All 32 bits set reads as -1. A layer outside 0..31 logs an error and gives 0.
    static int32_t GetLayerCollisionMask(const GameObject& gameObject, int layer);

    // World position (0, 0, 0), then no local rotation, then local scale (1, 1, 1).
    static void ResetTransform(Transform& t);
    static void SetPositionX(Transform& t, float xValue);
    static void SetPositionY(Transform& t, float yValue);
    static void SetPositionZ(Transform& t, float zValue);

    // The point of the line through pointOnLine along lineDirection nearest to
    // point. Unless isNormalized, the direction is normalised first, and one of
    // length 0.00001 or less becomes zero (the result is then pointOnLine).
    // With isNormalized and a direction not of unit length the result is off
    // by the squared length: the caller promised a unit direction.
    static Vec3 NearestPointOnLine(Vec3 lineDirection, Vec3 point, Vec3 pointOnLine, bool isNormalized = false);
};

} // namespace sb
