#pragma once
#include "game/ui/UIScreen.h"

namespace sb {

// Shows the level number; the rest of the screen is authored.
class LevelFailedScreen : public UIScreen {
    SB_CLASS(LevelFailedScreen)
};

} // namespace sb
