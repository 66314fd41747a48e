#pragma once
#include "engine/ui/ClickListener.h"
#include "game/flow/EventCallback.h"

namespace sb {

// Runs an authored callback list when the button on the same object is
// clicked, so buttons are wired in content like every other response. The
// entries are called with the empty payload.
class ClickResponse : public ClickListener {
    SB_CLASS(ClickResponse)
public:
    EventCallback onClick;

    void OnClick(Button& button) override;
};

} // namespace sb
