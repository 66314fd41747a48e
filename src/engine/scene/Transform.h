#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace sb {

// Position, rotation and scale relative to the parent, and the ordered children.
class Transform final : public Component {
    SB_CLASS(Transform)
public:
    ~Transform() override;

    const Vec3& localPosition() const { return localPositionValue; }
    void SetLocalPosition(Vec3 p) {
        localPositionValue = p;
        Moved();
    }
    const Quat& localRotation() const { return localRotationValue; }
    void SetLocalRotation(Quat q) {
        localRotationValue = q;
        Moved();
        ShapeChanged();
    }
    const Vec3& localScale() const { return localScaleValue; }
    void SetLocalScale(Vec3 s) {
        localScaleValue = s;
        Moved();
        ShapeChanged();
    }

    Transform* parent() const { return parentTransform; }
    const std::vector<Transform*>& children() const { return childList; }
    int childCount() const { return static_cast<int>(childList.size()); }
    // Room for this many children, for a parent about to take a known number.
    void ReserveChildren(size_t count) { childList.reserve(count); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view childName) const; // direct child by name
    int GetSiblingIndex() const;
    Transform* root();

    // Keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(Vec3 e) { SetRotation(Euler(e)); }
    Vec3 localEulerAngles() const { return EulerAngles(localRotationValue); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Euler(e)); }
    Vec3 lossyScale() const;
    // position(), rotation() and lossyScale() in one walk up the parents, for those that
    // need all three each frame. The position is the one the scale and rotation give
    // (the same as position() unless a turned child sits under a stretched parent).
    void WorldPose(Vec3& position, Quat& rotation, Vec3& lossyScale) const;

    Vec3 forward() const { return rotation() * Forward; }
    Vec3 right() const { return rotation() * Right; }
    Vec3 up() const { return rotation() * Up; }

    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

    // Sets the world pose without queuing the change: for the watcher that keeps this
    // pose itself (the physics writing back a body it moved).
    void SetPoseUnqueued(Vec3 position, Quat rotation) {
        const bool was = watched;
        watched = false;
        SetPosition(position);
        SetRotation(rotation);
        watched = was;
    }

    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    // Turns about the local axes by Euler angles (degrees).
    void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotationValue * Euler(eulerDegrees)); }
    bool IsChildOf(const Transform* other) const;

    // Change tracking for those that keep a copy of a pose (the physics): a watched
    // transform whose pose or parent changes is queued once, and the queue is drained
    // by whoever keeps the copies. Watching is never undone (a stale watch costs a
    // queue entry, never a missed change).
    void Watch() { watched = true; }
    bool IsWatched() const { return watched; }
    // Queues this transform if watched (also called for fields written by reflection),
    // and moves its change stamp on.
    void Moved() {
        Restamp();
        if (watched && !queued) Enqueue();
    }
    // The transforms queued since the last ClearMoved, which empties the queue; each is
    // queued again on its next change.
    static const std::vector<Transform*>& MovedTransforms() { return MovedQueue(); }
    static void ClearMoved();

    // Change tracking for a cache of local rotations and scales (a canvas's layout): a
    // change of either on a shape-watched transform moves WatchedShapeVersion on. As
    // with Watch, never undone.
    void WatchShape() { shapeWatched = true; }
    static uint64_t WatchedShapeVersion() { return watchedShapeVersion; }

    // Change stamps, for a cache of something worked out from a chain of transforms (a
    // world pose): every change of the local position, rotation or scale and every change
    // of parent gives the transform a new stamp, above every stamp given before. So a
    // cache that kept LatestStamp() when it read a chain knows that nothing in the chain
    // changed since while each transform's stamp is still at or below it (a new parent
    // anywhere up the chain restamps the transform that took it).
    uint64_t changeStamp() const { return stamp; }
    static uint64_t LatestStamp() { return stampCounter; }

    void OnFieldsWritten() override {
        Moved();
        ShapeChanged();
    }

private:
    friend class GameObject;
    friend class World;
    friend class ObjectRecycler; // leaves the moved queue as the destructor does
    void Enqueue();
    static std::vector<Transform*>& MovedQueue();
    void Restamp() { stamp = ++stampCounter; }
    void ShapeChanged() {
        if (shapeWatched) ++watchedShapeVersion;
    }

    Vec3 localPositionValue{0.0f};
    Quat localRotationValue{1, 0, 0, 0};
    Vec3 localScaleValue{1.0f};
    Transform* parentTransform = nullptr;
    std::vector<Transform*> childList;
    bool watched = false;
    bool queued = false;
    bool shapeWatched = false;
    inline static uint64_t watchedShapeVersion = 0;
    inline static uint64_t stampCounter = 0;
    uint64_t stamp = ++stampCounter;
};

} // namespace sb

namespace sb {
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform().children())
        if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (T* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
}
template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform().children()) child->gameObject().template GetComponentsInChildren<T>(out, includeInactive);
}
} // namespace sb
