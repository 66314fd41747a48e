#pragma once
#include <vector>

#include "game/flow/EventCallback.h"

namespace sb {

// The authored callbacks of one interface animation. The lists take no
// arguments: their entries are called with the empty payload.
struct UIEvents {
    EventCallback OnAnimateIn; // an in-animation begins (after its delay)
    EventCallback OnAnimateOut; // an out-animation begins (after its delay)
    EventCallback OnInEnd;     // an in-animation has ended
    EventCallback OnOutEnd;    // an out-animation has ended

    static const std::vector<FieldInfo>& Fields();
};

} // namespace sb
