#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "game/flow/EventPayload.h"
#include "game/util/ReportSections.h"

namespace sb {

// A screen's handler for the level data raised on the level channels. It reads
// fixed positions of the payload and neither shows nor hides its panel: wiring
// and the interface animations do that.
class UIScreen : public Component {
    SB_CLASS(UIScreen)
public:
    // The screens' part of the "ui" report: which screens and panels show, and the objective dots.
    static void WriteReport(World& world, const ReportWriter& write);
    // Active in the scene, not faded out by the canvas groups above it, and not a lone transparent graphic.
    static bool IsShown(const GameObject& panel);

    Ref<Text> levelNumberText;

    // Element 0, an integer: the level number, shown as "Level " and the number;
    // "Bonus level " instead when element 2 (the level data's bonus flag) is true.
    virtual void OnDataRecieved(const EventPayload& data);
};

} // namespace sb
