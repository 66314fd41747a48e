/*
 * Keeps the one input state that readers and Edit share.
 */
#include "engine/input/Input.h"

namespace sb {

Input::FrameState& Input::State() {
    static FrameState state;
    return state;
}

} // namespace sb
