/*
 * Registers TweenFade as a component with no bound fields or operations.
 */
#include "game/generation/TweenFade.h"

namespace sb {

SB_REGISTER(TweenFade, Component)
void TweenFade::Bind(ClassBinder<TweenFade>&) {}

} // namespace sb
