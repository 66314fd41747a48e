/*
 * Registers Graphic as a Component and binds both fields by name.
 */
#include "engine/ui/Graphic.h"

namespace sb {

SB_REGISTER(Graphic, Component)
void Graphic::Bind(ClassBinder<Graphic>& b) {
    b.Field<&Graphic::color>("color").Field<&Graphic::raycastTarget>("raycastTarget");
}

} // namespace sb
