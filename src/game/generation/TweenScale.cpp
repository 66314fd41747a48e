/*
 * Registers a component that binds no fields and no operations.
 */
#include "game/generation/TweenScale.h"

namespace sb {

SB_REGISTER(TweenScale, Component)
void TweenScale::Bind(ClassBinder<TweenScale>&) {}

} // namespace sb
