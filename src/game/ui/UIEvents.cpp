/*
 * Lists the callback fields by name for reflection.
 */
#include "game/ui/UIEvents.h"

namespace sb {

const std::vector<FieldInfo>& UIEvents::Fields() {
    // Built on the first call and shared by later ones, so the returned reference stays valid for
    // callers that keep it while the program runs.
    static const std::vector<FieldInfo> fields = StructFields<UIEvents>()
                                                     .Field<&UIEvents::OnAnimateIn>("OnAnimateIn")
                                                     .Field<&UIEvents::OnAnimateOut>("OnAnimateOut")
                                                     .Field<&UIEvents::OnInEnd>("OnInEnd")
                                                     .Field<&UIEvents::OnOutEnd>("OnOutEnd")
                                                     .fields;
    return fields;
}

} // namespace sb
