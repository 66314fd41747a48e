#include "engine/ui/HorizontalLayoutGroup.h"

namespace sb {

SB_REGISTER(HorizontalLayoutGroup, Component)
void HorizontalLayoutGroup::Bind(ClassBinder<HorizontalLayoutGroup>& b) {
    b.Field<&HorizontalLayoutGroup::spacing>("spacing")
        .Field<&HorizontalLayoutGroup::paddingLeft>("paddingLeft")
        .Field<&HorizontalLayoutGroup::paddingRight>("paddingRight")
        .Field<&HorizontalLayoutGroup::paddingTop>("paddingTop")
        .Field<&HorizontalLayoutGroup::paddingBottom>("paddingBottom")
        .Field<&HorizontalLayoutGroup::childAlignment>("childAlignment");
}

} // namespace sb
