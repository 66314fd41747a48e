/*
 * Passes a button's click to the authored onClick list, ignoring which button sent it.
 */
#include "game/ui/ClickResponse.h"

namespace sb {

SB_REGISTER(ClickResponse, ClickListener)
void ClickResponse::Bind(ClassBinder<ClickResponse>& b) { b.Field<&ClickResponse::onClick>("onClick"); }

void ClickResponse::OnClick(Button&) { onClick.Invoke(EventPayload::Empty()); }

} // namespace sb
