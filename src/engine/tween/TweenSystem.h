#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace sb {

class Transform;

// What a position tween does when it reaches its end.
enum class TweenLoop : int32_t {
    None = 0,     // stops on the end position
    Loop = 1,     // jumps back to its start and runs again, without end
    PingPong = 2, // runs back and forth between start and end, without end
};

struct TweenId {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
};

// Runs position tweens on scene objects' local positions, on scaled time (a
// time scale of 0 freezes them). Tweens live in a pool reserved up front:
// starting and stepping them does not touch the heap in steady play.
//
// Timing: a tween advances from the frame after the one in which it was
// started, by that frame's scaled time; Step runs once per frame, after the
// frame ticks (Engine::Frame). A tween whose object is destroyed or inactive
// ends at the next step without touching it. Tweens are applied in the order
// they were started, so where two write one object the later one wins.
class TweenSystem {
public:
    explicit TweenSystem(size_t capacity = 1024);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The engine's system (a fallback one outside an engine).
    static TweenSystem& Current();
    static void SetCurrent(TweenSystem* system);

    // Moves target's local position from where it stands when the delay has
    // passed to `to` over `duration` seconds, shaped by `ease` (evaluated at
    // 0..1 for 0..1 of the way; values beyond 0..1 overshoot). Replaces the
    // local-position move already running on target, if any. Each leg of a
    // loop or ping-pong ends exactly on its end point (the rest of that frame
    // is dropped), so a ping-pong passes exactly through its start again.
    // A duration of 0 or less puts target on `to` at the first step and ends.
    TweenId MoveLocal(Transform& target, Vec3 to, float duration, float delay, const Curve& ease, TweenLoop loop);

    // Moves target's local position once along the cubic Bézier curve with
    // start points[0], first control points[2], second control points[1] and
    // end points[3], at a steady speed along the curve (arc length), linear in
    // time, over `time` seconds. Does not stop tweens already running on target.
    TweenId MoveLocalPath(Transform& target, const std::array<Vec3, 4>& points, float time);

    // Advances every running tween by scaledDeltaTime seconds.
    void Step(float scaledDeltaTime);

    bool IsRunning(TweenId id) const;
    void Cancel(TweenId id);
    // Every tween running on target.
    void CancelAll(const Transform& target);
    void Clear();
    int RunningCount() const { return running; }

    // Segments of the arc-length table of a path tween.
    static constexpr int kArcSegments = 64;

private:
    enum class Kind : uint8_t { Free, Move, Path };
    struct Slot {
        Kind kind = Kind::Free;
        uint32_t generation = 0;
        Ref<Transform> target;
        int64_t startFrame = 0;
        float elapsed = 0;
        float duration = 0;
        // Move
        float delayLeft = 0;
        bool begun = false;
        bool backward = false; // ping-pong leg
        TweenLoop loop = TweenLoop::None;
        Vec3 from{0.0f}, to{0.0f};
        Curve ease;
        // Path, in curve order (start, control, control, end) and its arc lengths.
        std::array<Vec3, 4> bezier{};
        std::array<float, kArcSegments + 1> arc{};
    };

    TweenId Acquire(Transform& target, Kind kind);
    void Release(uint32_t index);
    // False when the tween has ended.
    bool StepMove(Slot& s, float dt);
    bool StepPath(Slot& s, float dt);

    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<TweenId> order; // start order, compacted after each step
    int running = 0;
};

} // namespace sb
