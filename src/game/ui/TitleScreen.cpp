/*
 * Registers a UIScreen subclass that binds no fields of its own.
 */
#include "game/ui/TitleScreen.h"

namespace sb {

SB_REGISTER(TitleScreen, UIScreen)
void TitleScreen::Bind(ClassBinder<TitleScreen>&) {}

} // namespace sb
