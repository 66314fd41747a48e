/*
 * Drives a full-screen overlay to black and back with one routine per flash. Flash cancels a
 * running routine before starting the next, so two never write the colour at once. The routine
 * keeps its blend state in color, which Apply copies to the image, and runs the callback between
 * the two halves.
 */
#include "game/ui/Fader.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace sb {

SB_REGISTER(Fader, Component)
void Fader::Bind(ClassBinder<Fader>& b) {
    b.Field<&Fader::overlayImage>("overlayImage", "The overlay that covers the screen")
        .Field<&Fader::flashEvent>("flashEvent", "Raised as each flash begins");
}

Fader* Fader::Instance() {
    if (Fader* f = instance.Get(); f && !f->IsDestroyed()) return f;
    instance = World::Current().FindObjectOfType<Fader>();
    return instance.Get();
}

void Fader::Apply(const Rgba& c) {
    color = c;
    if (Image* image = overlayImage.Get()) image->color = c;
}

void Fader::CatchTouches(bool state) {
    if (Image* image = overlayImage.Get()) image->raycastTarget = state;
}

void Fader::Flash(float inTime, float outTime, bool unscaledTime, bool interactable, std::function<void()> onBlackOut) {
    if (!overlayImage) Log::Error("Fader on \"" + gameObject().name + "\": overlayImage missing; the flash shows nothing");
    CatchTouches(interactable);
    // The cancelled routine never reaches its own last lines, so flashing is reset here. color is
    // kept, and the new flash darkens from wherever the old one stopped.
    StopAllRoutines();
    flashing = false;
    StartRoutine(FlashOverTime(inTime, outTime, unscaledTime, std::move(onBlackOut)));
    Raise(flashEvent);
}

// Each step blends from the colour of the step before with a growing t, so the
// overlay moves faster than a linear fade and lands on its target when t reaches 1.
Routine Fader::FlashOverTime(float inTime, float outTime, bool unscaledTime, std::function<void()> onBlackOut) {
    flashing = true;
    float elapsed = 0;
    CatchTouches(true);
    const Rgba black{0, 0, 0, 1}, clear{0, 0, 0, 0};
    while (elapsed < inTime) {
        elapsed += unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
        // With inTime 0.3 and steps of 0.1 s from clear, t is 1/3, 2/3, 1 and alpha goes 0.33,
        // 0.78, 1.
        Apply(Lerp(color, black, elapsed / inTime)); // Lerp clamps t to 0..1
        co_await WaitNextFrame{};
    }
    // The callback may destroy this fader, so the reference is tested before any member is touched
    // again.
    Ref<Fader> self(this);
    if (onBlackOut) onBlackOut();
    if (!self) co_return;
    elapsed = 0;
    while (!(color == clear)) {
        elapsed += unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
        // An outTime of 0 clears in one step instead of dividing by zero.
        Apply(Lerp(color, clear, outTime > 0 ? elapsed / outTime : 1.0f));
        co_await WaitNextFrame{};
    }
    CatchTouches(false);
    flashing = false;
}

} // namespace sb
