/*
 * Asks the camera seam for the main camera, turns the four screen corners into world points and
 * stores them as an edge loop. This happens once, in Awake, so a later camera move or resize
 * leaves the loop as it was.
 */
#include "game/util/ScreenEdgeCollider.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/util/EdgeCollider2D.h"

namespace sb {

SB_REGISTER(ScreenEdgeCollider, Component)
void ScreenEdgeCollider::Bind(ClassBinder<ScreenEdgeCollider>&) {}

void ScreenEdgeCollider::Awake() {
    MainCamera camera;
    // An empty screenToWorldPoint counts as no camera, since calling an empty std::function
    // throws.
    if (!findMainCamera || !findMainCamera(camera) || !camera.screenToWorldPoint) {
        Log::Error("ScreenEdgeCollider: main camera not found; no edge colliders created");
        return;
    }
    if (!camera.orthographic) {
        Log::Error("ScreenEdgeCollider: main camera is not orthographic; no edge colliders created");
        return;
    }
    const float w = static_cast<float>(camera.pixelWidth);
    const float h = static_cast<float>(camera.pixelHeight);
    const float z = camera.nearClipPlane;
    auto corner = [&](float x, float y) {
        Vec3 p = camera.screenToWorldPoint(Vec3(x, y, z));
        return Vec2(p.x, p.y);
    };
    const Vec2 bottomLeft = corner(0, 0);
    const Vec2 topLeft = corner(0, h);
    const Vec2 topRight = corner(w, h);
    const Vec2 bottomRight = corner(w, 0);

    // A collider already present is reused and its points are replaced. Repeating the first corner
    // at the end closes the fourth edge.
    EdgeCollider2D* edge = GetComponent<EdgeCollider2D>();
    if (!edge) edge = gameObject().AddComponent<EdgeCollider2D>();
    // World coordinates stored as points relative to the object: the loop
    // matches the border when the object stands at the origin, unrotated and unscaled.
    edge->points = {bottomLeft, topLeft, topRight, bottomRight, bottomLeft};
}

} // namespace sb
