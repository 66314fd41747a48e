/*
 * Registers the screen; it binds no fields of its own.
 */
#include "game/ui/LevelFailedScreen.h"

namespace sb {

SB_REGISTER(LevelFailedScreen, UIScreen)
void LevelFailedScreen::Bind(ClassBinder<LevelFailedScreen>&) {}

} // namespace sb
