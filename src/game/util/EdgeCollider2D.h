#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

// A 2D edge collider: a chain of points relative to its scene object. The game
// has no 2D physics; this holds the points that ScreenEdgeCollider builds.
class EdgeCollider2D : public Component {
    SB_CLASS(EdgeCollider2D)
public:
    std::vector<Vec2> points;
};

} // namespace sb
