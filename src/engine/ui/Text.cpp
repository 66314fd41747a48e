#include "engine/ui/Text.h"

namespace sb {

SB_REGISTER(Text, Component)
void Text::Bind(ClassBinder<Text>& b) {
    b.Field<&Text::text>("text").Field<&Text::color>("color").Field<&Text::fontSize>("fontSize");
}

} // namespace sb
