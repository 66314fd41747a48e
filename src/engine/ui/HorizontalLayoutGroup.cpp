/*
 * Registers the layout group as a component and binds its private values under the names of their
 * getters, with bound writes reported through OnFieldsWritten rather than through the setters.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace sb {

SB_REGISTER(HorizontalLayoutGroup, Component)
void HorizontalLayoutGroup::Bind(ClassBinder<HorizontalLayoutGroup>& b) {
    b.Field<&HorizontalLayoutGroup::spacingValue>("spacing")
        .Field<&HorizontalLayoutGroup::paddingLeftValue>("paddingLeft")
        .Field<&HorizontalLayoutGroup::paddingRightValue>("paddingRight")
        .Field<&HorizontalLayoutGroup::paddingTopValue>("paddingTop")
        .Field<&HorizontalLayoutGroup::paddingBottomValue>("paddingBottom")
        .Field<&HorizontalLayoutGroup::childAlignmentValue>("childAlignment");
}

} // namespace sb
