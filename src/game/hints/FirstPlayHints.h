#pragma once
#include "engine/preferences/Preferences.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "game/projectile/Bullet.h"
#include "game/util/ReportSections.h"

namespace sb {

// A new player's first lessons, each shown until it has been done once, and kept done in
// the preferences: a hand pressing down over "HOLD" from the start of play until the finger
// has been held holdSeconds in one go (a tap, the title's too, is no lesson learnt), then a hand sliding sideways over "SWIPE" once the first obstacle comes within
// swipeDistance of the carrier, until the first swipe.
class FirstPlayHints : public Component {
    SB_CLASS(FirstPlayHints)
public:
    static constexpr PreferenceKey<bool> kHoldDone{"holdHintDone", false};
    static constexpr PreferenceKey<bool> kSwipeDone{"swipeHintDone", false};

    // The section "hints": which hint shows, and which lessons are done.
    static void WriteReport(World& world, const ReportWriter& write);

    Ref<GameObject> holdHint, swipeHint; // shown and hidden whole
    Ref<RectTransform> holdHand, swipeHand; // moved about their placed positions
    Ref<Bullet> bullet;                  // found in the scene when empty
    float swipeDistance = 30;            // metres ahead along the track
    float handTravel = 60;               // the hand's stroke, in canvas units
    float strokeSeconds = 0.9f;          // real seconds of one stroke
    float holdSeconds = 0.6f;            // real seconds of one unbroken hold that count as done

    // Play has begun: the hold hint, unless done.
    void LevelStarted();
    // The hold channel (raised each frame the finger is down), its release, any swipe channel.
    void Held();
    void Released() { heldFor = 0; }
    void Swiped();

protected:
    void Start() override;
    void Update() override;

private:
    bool ObstacleNear();
    static void Show(const Ref<GameObject>& hint, bool shown);
    static bool Shown(const Ref<GameObject>& hint);

    bool playing = false;
    float heldFor = 0; // real seconds of the hold under way
    Vec3 holdHome{0.0f}, swipeHome{0.0f};
};

} // namespace sb
