#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Interface.h"
#include "engine/ui/Text.h"

namespace sb {

// Lines up the active children of an interface element left to right, each at
// its own size, ignoring their anchors and anchored positions. The row sits
// inside the padded rectangle as childAlignment says. Set through the setters,
// so the canvas sees the change.
class HorizontalLayoutGroup : public Component {
    SB_CLASS(HorizontalLayoutGroup)
public:
    float spacing() const { return spacingValue; }
    void SetSpacing(float value) { SetLayoutValue(spacingValue, value); }
    float paddingLeft() const { return paddingLeftValue; }
    float paddingRight() const { return paddingRightValue; }
    float paddingTop() const { return paddingTopValue; }
    float paddingBottom() const { return paddingBottomValue; }
    void SetPadding(float left, float right, float top, float bottom) {
        SetLayoutValue(paddingLeftValue, left);
        SetLayoutValue(paddingRightValue, right);
        SetLayoutValue(paddingTopValue, top);
        SetLayoutValue(paddingBottomValue, bottom);
    }
    TextAnchor childAlignment() const { return childAlignmentValue; }
    void SetChildAlignment(TextAnchor value) { SetLayoutValue(childAlignmentValue, value); }

    void OnFieldsWritten() override { Interface::Touch(); }

private:
    float spacingValue = 0;
    float paddingLeftValue = 0, paddingRightValue = 0, paddingTopValue = 0, paddingBottomValue = 0;
    TextAnchor childAlignmentValue = TextAnchor::UpperLeft;
};

} // namespace sb
