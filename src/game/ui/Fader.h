#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "game/flow/GameEvent.h"

namespace sb {

// A full-screen overlay that flashes to opaque black and back, calling back at
// full darkness: the game hides a scene reload behind it. One per scene.
class Fader : public Component {
    SB_CLASS(Fader)
public:
    // The cached fader; when empty or destroyed, the first active one of the
    // scene is found and cached. Never creates one: null without a fader.
    static Fader* Instance();

    Ref<Image> overlayImage;
    Ref<GameEvent> flashEvent; // raised as each flash begins
    Rgba color{0, 0, 0, 0}; // the overlay's colour as the flash last set it

    // Cancels a flash in progress where it stands (its callback is not called),
    // then darkens over inTime seconds, calls onBlackOut, and clears over outTime.
    // unscaledTime: both times are real seconds. The overlay catches touches
    // while the flash runs; interactable is what it catches before the first step.
    void Flash(float inTime, float outTime, bool unscaledTime, bool interactable, std::function<void()> onBlackOut = {});
    bool IsFlashing() const { return flashing; }

private:
    Routine FlashOverTime(float inTime, float outTime, bool unscaledTime, std::function<void()> onBlackOut);
    void Apply(const Rgba& c);
    void CatchTouches(bool state);

    static inline Ref<Fader> instance;
    bool flashing = false;
};

} // namespace sb
