#include "engine/ui/Text.h"

namespace sb {

SB_REGISTER(Text, Graphic)
void Text::Bind(ClassBinder<Text>& b) {
    b.Field<&Text::text>("text").Field<&Text::fontSize>("fontSize").Range(1, 1000).Field<&Text::alignment>("alignment");
}

} // namespace sb
