/*
 * Runs two lessons from outside events and a per-frame check. LevelStarted opens the hold hint and
 * Held closes it; Update then looks for an obstacle ahead and opens the swipe hint, which Swiped
 * closes. Whether a hint shows is read from its object's own active flag, while the finished
 * lessons live in the preferences, so they carry over to later levels.
 */
#include "game/hints/FirstPlayHints.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

namespace sb {

SB_REGISTER(FirstPlayHints, Component)
void FirstPlayHints::Bind(ClassBinder<FirstPlayHints>& b) {
    b.Field<&FirstPlayHints::holdHint>("holdHint", "Shown until the first hold")
        .Field<&FirstPlayHints::swipeHint>("swipeHint", "Shown from the first near obstacle until the first swipe")
        .Field<&FirstPlayHints::holdHand>("holdHand", "The hand that presses down")
        .Field<&FirstPlayHints::swipeHand>("swipeHand", "The hand that slides sideways")
        .Field<&FirstPlayHints::bullet>("bullet", "The carrier (found when empty)")
        .Field<&FirstPlayHints::swipeDistance>("swipeDistance", "Metres ahead of the carrier at which an obstacle calls the swipe hint")
        .Range(0, 500)
        .Field<&FirstPlayHints::handTravel>("handTravel", "The hand's stroke in canvas units")
        .Range(0, 1000)
        .Field<&FirstPlayHints::strokeSeconds>("strokeSeconds", "Real seconds of one stroke")
        .Range(0.1, 10)
        .Field<&FirstPlayHints::holdSeconds>("holdSeconds", "Real seconds of one unbroken hold that count as done")
        .Range(0, 10)
        .Operation("LevelStarted", &FirstPlayHints::LevelStarted)
        .Operation("Held", &FirstPlayHints::Held)
        .Operation("Released", &FirstPlayHints::Released)
        .Operation("Swiped", &FirstPlayHints::Swiped);
}

// An empty reference is skipped, and Shown reports it as hidden, so an unset hold hint does not
// hold back the swipe hint.
void FirstPlayHints::Show(const Ref<GameObject>& hint, bool shown) {
    if (GameObject* g = hint.Get()) g->SetActive(shown);
}
bool FirstPlayHints::Shown(const Ref<GameObject>& hint) {
    const GameObject* g = hint.Get();
    return g && g->activeSelf();
}

// Keeps the hands' placed positions before Update moves them. It also hides both hints, so a
// LevelStarted raised before this would have its hint hidden again.
void FirstPlayHints::Start() {
    if (const RectTransform* h = holdHand.Get()) holdHome = h->anchoredPosition();
    if (const RectTransform* h = swipeHand.Get()) swipeHome = h->anchoredPosition();
    Show(holdHint, false);
    Show(swipeHint, false);
}

void FirstPlayHints::LevelStarted() {
    playing = true;
    if (!Preferences::Current().Get(kHoldDone)) Show(holdHint, true);
}

// Adds up frame times until the hold is long enough; Released sets the sum back to 0, so short
// taps never add up.
void FirstPlayHints::Held() {
    heldFor += Time::unscaledDeltaTime;
    if (heldFor < holdSeconds) return;
    Show(holdHint, false);
    Preferences& p = Preferences::Current();
    // Held comes each frame of a long hold, so the preference is set only the first time.
    if (!p.Get(kHoldDone)) p.Set(kHoldDone, true);
}

// A swipe made before its hint has ever shown also counts, and the hint then stays away.
void FirstPlayHints::Swiped() {
    Show(swipeHint, false);
    Preferences& p = Preferences::Current();
    if (!p.Get(kSwipeDone)) p.Set(kSwipeDone, true);
}

bool FirstPlayHints::ObstacleNear() {
    if (!bullet) bullet = World::Current().FindObjectOfType<Bullet>();
    const Bullet* carrier = bullet.Get();
    if (!carrier) return false;
    const int layer = Layers::NameToLayer(carrier->obstacleLayerName);
    if (layer < 0) return false;
    const Transform& body = carrier->transform();
    const Vec3 forward = body.forward();
    // Distances are measured along the carrier's forward direction, so sideways offset and height
    // do not count.
    const float from = glm::dot(body.position(), forward);
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->isActiveAndEnabled()) continue;
        bool onLayer = false;
        // The layer may be set on a parent of the mesh, so the whole chain up to the root is
        // searched.
        for (const Transform* t = &r->gameObject().transform(); t && !onLayer; t = t->parent())
            onLayer = t->gameObject().layer() == layer;
        if (!onLayer) continue;
        const Bounds box = r->bounds();
        const float nearSide = std::min(glm::dot(box.Min(), forward), glm::dot(box.Max(), forward));
        // With the carrier at 100 and swipeDistance 30, a near side at 125 counts; one at 98,
        // already reached, or at 130, exactly the limit, does not.
        if (nearSide > from && nearSide - from < swipeDistance) return true;
    }
    return false;
}

void FirstPlayHints::Update() {
    // A stroke from 0 to 1 and back to rest, on real time so a slow-motion ramp keeps its pace.
    const float phase = static_cast<float>(std::fmod(Time::unscaledTime, static_cast<double>(strokeSeconds))) / strokeSeconds;
    // Halfway through a stroke phase is 0.5 and the sine 1, so with handTravel 60 the hold hand is
    // 60 down and then returns. The swipe hand uses phase itself: it is 60 across by then, nears
    // 120 and jumps back to its start.
    const float stroke = std::sin(phase * 3.14159265f);
    if (Shown(holdHint))
        if (RectTransform* h = holdHand.Get()) h->SetAnchoredPosition(holdHome - Vec3(0, handTravel * stroke, 0));
    if (Shown(swipeHint))
        if (RectTransform* h = swipeHand.Get()) h->SetAnchoredPosition(swipeHome + Vec3(handTravel * 2 * phase, 0, 0));
    // These tests come before the search through all mesh renderers, which therefore stops once
    // the swipe is learnt. They also keep the two hints from showing together.
    if (!playing || Shown(holdHint) || Shown(swipeHint) || Preferences::Current().Get(kSwipeDone)) return;
    if (ObstacleNear()) Show(swipeHint, true);
}

void FirstPlayHints::WriteReport(World& world, const ReportWriter& write) {
    const FirstPlayHints* h = world.FindObjectOfType<FirstPlayHints>(true);
    // Without the component in this world the section writes nothing.
    if (!h) return;
    const Preferences& p = Preferences::Current();
    write("hints.hold", Shown(h->holdHint));
    write("hints.swipe", Shown(h->swipeHint));
    write("hints.holdDone", p.Get(kHoldDone));
    write("hints.swipeDone", p.Get(kSwipeDone));
}

} // namespace sb
