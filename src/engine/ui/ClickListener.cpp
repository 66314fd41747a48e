/*
 * Registers the abstract click listener as a component with no bound fields.
 */
#include "engine/ui/ClickListener.h"

namespace sb {

SB_REGISTER(ClickListener, Component)
void ClickListener::Bind(ClassBinder<ClickListener>&) {}

} // namespace sb
