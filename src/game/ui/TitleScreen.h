#pragma once
#include "game/ui/UIScreen.h"

namespace sb {

// Shows the level number; the rest of the screen is authored.
class TitleScreen : public UIScreen {
    SB_CLASS(TitleScreen)
};

} // namespace sb
