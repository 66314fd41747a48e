#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

// An interface text label: text, colour and font size; its scale comes from
// its transform's local scale.
class Text : public Component {
    SB_CLASS(Text)
public:
    std::string text;
    Rgba color{1, 1, 1, 1};
    float fontSize = 36;
};

} // namespace sb
