#include "game/util/MonoClassExtensions.h"

#include <cmath>
#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"
#include "engine/scene/World.h"

namespace sb {

Component* MonoClassExtensions::CopyComponentOf(const Component& original, GameObject& destination) {
    const ClassInfo* cls = original.GetClass();
    // A type without a binding of its own reports its nearest bound base, which
    // would copy as that base: refuse it rather than add the wrong type.
    std::unique_ptr<Object> sample = cls && cls->create ? cls->create() : nullptr;
    const Object* made = sample.get();
    if (!made || typeid(*made) != typeid(original)) {
        Log::Error("CopyComponent: the component on \"" + original.gameObject().name +
                   "\" has no class binding of its own type; nothing copied");
        return nullptr;
    }
    Component* copy = destination.AddComponent(*cls);
    if (!copy) return nullptr; // AddComponent has said why
    CopyPublicFields(*cls, original, *copy);
    return copy;
}

namespace {
// The children as they stand now, so acting on them does not disturb the walk.
std::vector<Transform*> ChildrenOf(const GameObject& parent) {
    const Transform& t = parent.transform();
    std::vector<Transform*> children(static_cast<size_t>(t.childCount()));
    for (int i = 0; i < t.childCount(); ++i) children[static_cast<size_t>(i)] = t.GetChild(i);
    return children;
}
} // namespace

void MonoClassExtensions::DestroyChildren(GameObject& parent) {
    // Destruction waits for the end of the frame: the list stays as it is while it is walked.
    const Transform& t = parent.transform();
    for (int i = 0; i < t.childCount(); ++i) Destroy(&t.GetChild(i)->gameObject());
}

void MonoClassExtensions::MoveChildren(GameObject& from, GameObject& to) {
    for (Transform* child : ChildrenOf(from)) SetParent(child->gameObject(), to);
}

int32_t MonoClassExtensions::GetLayerCollisionMask(const GameObject& gameObject, int layer) {
    if (layer == -1) layer = gameObject.layer();
    if (layer < 0 || layer >= Layers::kCount) {
        Log::Error("GetLayerCollisionMask: layer " + std::to_string(layer) + " of \"" + gameObject.name + "\" is not in 0..31");
        return 0;
    }
    uint32_t mask = 0;
    for (int i = 0; i < Layers::kCount; ++i)
        if (!Layers::GetIgnoreLayerCollision(layer, i)) mask |= 1u << i;
    return static_cast<int32_t>(mask);
}

void MonoClassExtensions::ResetTransform(Transform& t) {
    t.SetPosition(Vec3(0.0f));
    t.SetLocalRotation(Quat(1, 0, 0, 0));
    t.SetLocalScale(Vec3(1.0f));
}

namespace {
// One world-position axis, keeping the other two.
void SetPositionAxis(Transform& t, int axis, float value) {
    Vec3 p = t.position();
    p[axis] = value;
    t.SetPosition(p);
}
} // namespace

void MonoClassExtensions::SetPositionX(Transform& t, float xValue) { SetPositionAxis(t, 0, xValue); }
void MonoClassExtensions::SetPositionY(Transform& t, float yValue) { SetPositionAxis(t, 1, yValue); }
void MonoClassExtensions::SetPositionZ(Transform& t, float zValue) { SetPositionAxis(t, 2, zValue); }

Vec3 MonoClassExtensions::NearestPointOnLine(Vec3 lineDirection, Vec3 point, Vec3 pointOnLine, bool isNormalized) {
    Vec3 d = lineDirection;
    if (!isNormalized) {
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = length > 0.00001f ? d / length : Vec3(0.0f);
    }
    // Projection of point − pointOnLine onto the (unit) direction.
    const float s = glm::dot(point - pointOnLine, d);
    return pointOnLine + d * s;
}

} // namespace sb
