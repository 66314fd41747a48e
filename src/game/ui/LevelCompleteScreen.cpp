/*
 * Registers the screen; it binds no fields of its own.
 */
#include "game/ui/LevelCompleteScreen.h"

namespace sb {

SB_REGISTER(LevelCompleteScreen, UIScreen)
void LevelCompleteScreen::Bind(ClassBinder<LevelCompleteScreen>&) {}

} // namespace sb
