/*
 * Works out world poses from local values by walking the parent chain, and keeps both ends of each
 * parent link in step. Nothing world-space is stored: the world setters convert to the parent's
 * space and go through the local setters, which restamp the transform and queue it if watched. The
 * moved queue is one static list of raw pointers, shared by all transforms, so the queued flag has
 * to match membership in it.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace sb {

SB_REGISTER(Transform, Component)
void Transform::Bind(ClassBinder<Transform>& b) {
    b.Field<&Transform::localPositionValue>("localPosition")
        .Field<&Transform::localRotationValue>("localRotation")
        .Field<&Transform::localScaleValue>("localScale");
}

Transform::~Transform() {
    if (!queued) return;
    auto& q = MovedQueue();
    q.erase(std::find(q.begin(), q.end(), this));
}

std::vector<Transform*>& Transform::MovedQueue() {
    // Never freed: transforms destroyed at exit may still leave it.
    static auto* queue = [] {
        auto* q = new std::vector<Transform*>();
        q->reserve(1024);
        return q;
    }();
    return *queue;
}

void Transform::Enqueue() {
    queued = true;
    MovedQueue().push_back(this);
}

void Transform::ClearMoved() {
    auto& q = MovedQueue();
    // The flags go down with the queue; one left up would keep its transform from being queued
    // again.
    for (Transform* t : q) t->queued = false;
    q.clear();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return childList[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : childList)
        if (c->gameObject().name == childName) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parentTransform) return 0;
    auto& sib = parentTransform->childList;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return t;
}

// A transform counts as a child of itself, which lets SetParent refuse the transform as its own
// parent with the same test.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    if (newParent && newParent->IsChildOf(this)) return; // would make a cycle
    // The world pose and the active state are read while the old parent is still linked;
    // afterwards they would come from the new one.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = gameObject().activeInHierarchy();
    GameObject::TouchTree(gameObject()); // where it leaves
    if (parentTransform) {
        auto& sib = parentTransform->childList;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parentTransform = newParent;
    if (newParent) newParent->childList.push_back(this);
    // Needed even when the local values stay, since a new parent changes the world pose.
    Moved();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1.0f);
        // A world scale of 3 under a parent scale of 2 becomes 1.5 locally. Where the parent's
        // scale is 0 no local value can restore it, so the world value is taken as it is.
        SetLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    gameObject().RefreshActiveInTree();
    GameObject::TouchTree(gameObject()); // where it arrives
    gameObject().ApplyActive(wasActive);
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPositionValue) * glm::mat4_cast(localRotationValue) *
                 glm::scale(Mat4(1.0f), localScaleValue);
    return parentTransform ? parentTransform->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
    return parentTransform ? parentTransform->TransformPoint(localPositionValue) : localPositionValue;
}

void Transform::SetPosition(Vec3 p) { SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(p) : p); }

Quat Transform::rotation() const {
    return parentTransform ? parentTransform->rotation() * localRotationValue : localRotationValue;
}

void Transform::SetRotation(Quat q) {
    // Normalized so that rounding in the product does not build up in the stored rotation.
    SetLocalRotation(parentTransform ? glm::normalize(glm::inverse(parentTransform->rotation()) * q) : q);
}

Vec3 Transform::lossyScale() const {
    return parentTransform ? parentTransform->lossyScale() * localScaleValue : localScaleValue;
}

void Transform::WorldPose(Vec3& position, Quat& rotation, Vec3& scale) const {
    if (!parentTransform) {
        position = localPositionValue;
        rotation = localRotationValue;
        scale = localScaleValue;
        return;
    }
    parentTransform->WorldPose(position, rotation, scale);
    // Position, rotation and scale still hold the parent's pose here, so the position must come
    // first. Parent at x 1 with scale 2, unturned, and local x 3: 1 + 2 * 3 = 7.
    position += rotation * (scale * localPositionValue);
    rotation = rotation * localRotationValue;
    scale *= localScaleValue;
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 local = localRotationValue * (localScaleValue * p) + localPositionValue;
    return parentTransform ? parentTransform->TransformPoint(local) : local;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    // Undoes TransformPoint from the outermost parent inwards: x 7 under a transform at x 1 with
    // scale 2 gives (7 - 1) / 2 = 3. An axis scaled to 0 gives 0 instead of a division by zero.
    Vec3 inParent = parentTransform ? parentTransform->InverseTransformPoint(p) : p;
    Vec3 unrotated = glm::inverse(localRotationValue) * (inParent - localPositionValue);
    const Vec3& s = localScaleValue;
    return Vec3(s.x != 0 ? unrotated.x / s.x : 0, s.y != 0 ? unrotated.y / s.y : 0, s.z != 0 ? unrotated.z / s.z : 0);
}

} // namespace sb
