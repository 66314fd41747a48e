#include "game/ui/UIScreen.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Fader.h"
#include "game/ui/GameplayObjectiveDotController.h"

namespace sb {

SB_REGISTER(UIScreen, Component)
void UIScreen::Bind(ClassBinder<UIScreen>& b) {
    b.Field<&UIScreen::levelNumberText>("levelNumberText", "Label showing the level number").Required()
        .Operation("OnDataRecieved", &UIScreen::OnDataRecieved);
}

void UIScreen::OnDataRecieved(const EventPayload& data) {
    const std::optional<int32_t> number = data.ReadInt(0, "OnDataRecieved");
    if (!number) return;
    Text* label = levelNumberText.Get();
    if (!label) {
        Log::Error("UIScreen on \"" + gameObject().name + "\": levelNumberText missing");
        return;
    }
    // The level data's third element says a bonus level: the label tells it
    // apart from the normal level of the same number, which follows it.
    const bool bonus = data.Bool(2).value_or(false);
    label->text = (bonus ? "Bonus level " : "Level ") + std::to_string(*number);
}

bool UIScreen::IsShown(const GameObject& panel) {
    if (!panel.activeInHierarchy()) return false;
    // A panel that is only a transparent graphic (the flash at rest, a counter between its pop-ups) shows nothing.
    if (const Graphic* g = panel.GetComponent<Graphic>(); g && g->enabled() && g->color.a <= 0.0f && panel.transform().children().empty())
        return false;
    for (const Transform* t = &panel.transform(); t; t = t->parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (g && g->enabled() && g->alpha() <= 0.0f) return false;
        if (g && g->enabled() && g->ignoreParentGroups()) break;
    }
    return true;
}

void UIScreen::WriteReport(World& world, const ReportWriter& write) {
    std::vector<UIScreen*> screens;
    world.FindObjectsOfType(screens, true);
    for (const UIScreen* s : screens) write("ui.screens." + s->GetClass()->name, IsShown(s->gameObject()));

    // Every panel of every canvas: the children of a canvas root, shown or not.
    nlohmann::json panels = nlohmann::json::array();
    std::vector<Canvas*> canvases;
    world.FindObjectsOfType(canvases, true);
    for (const Canvas* c : canvases)
        for (const Transform* child : c->transform().children())
            if (IsShown(child->gameObject())) panels.push_back(child->gameObject().name);
    write("ui.panelsShown", panels);
    if (const Fader* fader = world.FindObjectOfType<Fader>(true)) write("ui.flashOpacity", fader->color.a);

    if (const auto* dots = world.FindObjectOfType<GameplayObjectiveDotController>(true)) {
        write("ui.dots.filled", dots->FilledCount());
        write("ui.dots.total", static_cast<int>(dots->dots.size()));
    }
}

} // namespace sb
