#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace sb {

// Lines up the active children of an interface element left to right, each at
// its own size, ignoring their anchors and anchored positions. The row sits
// inside the padded rectangle as childAlignment says.
class HorizontalLayoutGroup : public Component {
    SB_CLASS(HorizontalLayoutGroup)
public:
    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
};

} // namespace sb
