#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "game/util/ReportSections.h"

namespace sb {

// Reads the wait before a scene's first layout as a start, not a gap: from the moment play
// begins the label says readyText until the first layout is laid out, then goText for
// goSeconds of real time. Play begun once the layout is there shows goText at once. Only the
// scene's first start counts; later layouts show nothing.
class CountIn : public Component {
    SB_CLASS(CountIn)
public:
    // The section "ui.countIn": the label's text while it shows, null otherwise.
    static void WriteReport(World& world, const ReportWriter& write);

    Ref<Text> label; // its object is shown and hidden whole
    std::string readyText = "READY";
    std::string goText = "GO!";
    float goSeconds = 0.8f; // real seconds

    // Play has begun (wired to the level-started channel).
    void Begin();
    // A layout has been laid out (wired to the carrier's safe state, raised as each level opens).
    void LayoutReady();
    bool Showing() const;

private:
    enum class Phase { Waiting, Ready, Go, Done };
    void ShowGo();
    void Show(const std::string& text);
    Routine HideAfter(float seconds);

    Phase phase = Phase::Waiting;
    bool layoutLaid = false;
    bool reportedNoLabel = false;
};

} // namespace sb
