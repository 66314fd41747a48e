#pragma once
#include "engine/scene/Component.h"

namespace sb {

class Button;

// Hears the clicks of the Button on the same object. The engine knows nothing
// of the game's authored callbacks: a game component derives from this one
// and runs its own callback list in OnClick.
class ClickListener : public Component {
    SB_CLASS(ClickListener)
public:
    virtual void OnClick(Button& button) = 0;
};

} // namespace sb
