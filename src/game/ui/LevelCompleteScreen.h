#pragma once
#include "game/ui/UIScreen.h"

namespace sb {

// Shows the level number; the rest of the screen is authored.
class LevelCompleteScreen : public UIScreen {
    SB_CLASS(LevelCompleteScreen)
};

} // namespace sb
