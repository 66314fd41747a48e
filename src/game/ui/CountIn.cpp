/*
 * Steps one label through a ready text, a go text and hiding, with phase moving forward from
 * Waiting to Done. Begin and LayoutReady may come in either order, and whichever comes second
 * calls ShowGo. ShowGo starts the routine that hides the label again.
 */
#include "game/ui/CountIn.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace sb {

SB_REGISTER(CountIn, Component)
void CountIn::Bind(ClassBinder<CountIn>& b) {
    b.Field<&CountIn::label>("label", "Shown while the count-in runs")
        .Field<&CountIn::readyText>("readyText", "Shown from the start of play until the first layout")
        .Field<&CountIn::goText>("goText", "Shown once the first layout is there")
        .Field<&CountIn::goSeconds>("goSeconds", "Real seconds the go text stays")
        .Range(0, 5)
        .Operation("Begin", &CountIn::Begin)
        .Operation("LayoutReady", &CountIn::LayoutReady);
}

void CountIn::Begin() {
    // A repeated Begin, once the count-in has left Waiting, changes nothing.
    if (phase != Phase::Waiting) return;
    if (layoutLaid) {
        ShowGo();
        return;
    }
    phase = Phase::Ready;
    Show(readyText);
}

void CountIn::LayoutReady() {
    // Remembered even while Waiting, so a later Begin can skip the ready text. In Go or Done the
    // phase test below fails, so later layouts show nothing.
    layoutLaid = true;
    if (phase == Phase::Ready) ShowGo();
}

void CountIn::ShowGo() {
    phase = Phase::Go;
    Show(goText);
    StartRoutine(HideAfter(goSeconds));
}

void CountIn::Show(const std::string& text) {
    Text* t = label.Get();
    if (!t) {
        if (!reportedNoLabel) Log::Error("CountIn on \"" + gameObject().name + "\" has no label");
        reportedNoLabel = true;
        return;
    }
    t->text = text;
    // Shown afresh, so an animation that plays on enable pops each word in.
    t->gameObject().SetActive(false);
    t->gameObject().SetActive(true);
}

Routine CountIn::HideAfter(float seconds) {
    // Real seconds, so the game's time scale does not stretch the wait.
    co_await WaitRealSeconds{seconds};
    phase = Phase::Done;
    if (Text* t = label.Get()) t->gameObject().SetActive(false);
}

bool CountIn::Showing() const {
    const Text* t = label.Get();
    return t && t->gameObject().activeInHierarchy() && (phase == Phase::Ready || phase == Phase::Go);
}

void CountIn::WriteReport(World& world, const ReportWriter& write) {
    const CountIn* c = world.FindObjectOfType<CountIn>(true);
    if (!c) return;
    // Showing is true only with a label set, which makes reading label->text here valid.
    write("ui.countIn", c->Showing() ? nlohmann::json(c->label->text) : nlohmann::json(nullptr));
}

} // namespace sb
