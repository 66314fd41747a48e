#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

// Base of everything a canvas draws: a colour (its alpha is the opacity) and
// whether the element takes touches (the interface hit test) at all.
class Graphic : public Component {
    SB_CLASS(Graphic)
public:
    Rgba color{1, 1, 1, 1};
    bool raycastTarget = true;
};

} // namespace sb
