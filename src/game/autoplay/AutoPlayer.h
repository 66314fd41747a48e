#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Math.h"
#include "game/autoplay/BotView.h"
#include "game/autoplay/HumanFactors.h"

namespace sb {

// The automatic player's finger for one frame: down or up, and where.
struct Finger {
    bool down = false;
    Vec2 viewport{0.5f, 0.35f}; // 0..1 across the screen, y up
};

// The automatic player: from what it sees (BotView) it decides where its one
// finger is each frame, and nothing else, so its play goes through the game's
// real input path. `Hold` only holds (and taps the buttons between levels);
// `Dodge` holds and, when the lead blade's path meets an obstacle, swipes the
// blade out past it on the side that is free (left, right, up or down), timed
// so that the blade's excursion is widest when the obstacle goes by; boxed in
// by something that moves, it lets go until the way clears. The blade's reach
// and timing are learnt by watching its own swipes. `Human` plays as `Dodge`
// does, within a person's limits (HumanFactors): late, misjudging, sometimes
// wrong, and with a thumb's pace; its skill runs from 0 (new) to 1 (practised).
class AutoPlayer {
public:
    enum class Kind { Dodge, Hold, Human };
    // Finger motion of a swipe; the blade darts the same way.
    enum class Swipe { None, Right, Left, Up, Down };

    explicit AutoPlayer(Kind kind, float skill = kDefaultSkill, uint64_t seed = 1);
    static constexpr float kDefaultSkill = 0.5f;

    Finger Decide(const BotView& view);

    Kind GetKind() const { return kind; }
    // What the last Decide did, and counts over the run.
    Swipe LastSwipe() const { return lastSwipe; }
    bool Coasting() const { return coasting; }
    int Swipes() const { return swipes; }
    int Taps() const { return taps; }
    // Swipes the human sent the wrong way.
    int Slips() const { return slips; }
    const HumanFactors* Human() const { return human ? &*human : nullptr; }
    // The blade's excursion as learnt so far: how far out, and how long it takes to get there.
    float Reach() const { return reach; }
    float TimeToReach() const { return timeToReach; }

    // Where the finger rests while holding, clear of the buttons.
    static constexpr Vec2 kHome{0.5f, 0.35f};
    // Finger travel of a swipe in one frame (viewport units); drifting back is
    // far slower, so it never reads as a swipe the other way.
    static constexpr float kSwipeStep = 0.1f;
    static constexpr float kDriftPerFrame = 0.008f;
    // How far ahead, in seconds at the present speed, obstacles are weighed.
    static constexpr float kLookAhead = 1.2f;
    // Room left between the blade and an obstacle it passes.
    static constexpr float kMargin = 0.15f;

private:
    struct Threat {
        const BotView::Obstacle* obstacle = nullptr;
        float in = 0, out = 0; // seconds until the blade meets it and until it has passed
    };
    bool TapButton(const BotView& view, Finger& finger);
    void Watch(const BotView& view);
    Threat FindThreat(const BotView& view, Vec3 bladeOffset) const;
    // How far the blade must go along `dir` to clear the obstacle; above the reach: it cannot.
    float Need(const BotView& view, const BotView::Obstacle& o, float at, Vec3 dir) const;
    Swipe Choose(const BotView& view, const Threat& threat, float& needed) const;
    bool AxisFree(const BotView& view, bool sideways) const;
    Bounds RestingBlade(const BotView& view) const;

    // Swipes past obstacles, seen as `view` shows them.
    Finger Steer(const BotView& view, bool wasDown);

    Kind kind;
    std::optional<HumanFactors> human;
    BotView seen; // the human's view of the world
    const void* threatId = nullptr; // the obstacle the human's last draws were for
    float lateness = 0;
    int slips = 0;
    Finger finger;
    Swipe lastSwipe = Swipe::None;
    bool coasting = false;
    double coastSince = 0;
    int swipes = 0, taps = 0;
    // Taps on the screens, in real time.
    int tapPhase = 0; // 0 none, 1 pressed (release next frame)
    double nextTapAt = 0;
    // Swipes, in the game's clock.
    double lastSidewaysSwipe = -10, lastUpDownSwipe = -10;
    // Learning the blade's excursion from the last swipe.
    float reach = 1.3f, timeToReach = 0.25f;
    bool watching = false;
    double watchStart = 0, watchPeakAt = 0;
    Vec3 watchDir{0.0f};
    float watchPeak = 0;
};

} // namespace sb
