#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/EaseCurves.h"

namespace sb {
namespace {
TweenSystem* current = nullptr;

// Cubic Bézier by de Casteljau's repeated blends, a + (b − a)u, which keep an
// axis on which all four points agree exactly where it is.
Vec3 Bezier(const std::array<Vec3, 4>& b, float u) {
    const auto mix = [u](Vec3 a, Vec3 c) { return a + (c - a) * u; };
    const Vec3 ab = mix(b[0], b[1]), bc = mix(b[1], b[2]), cd = mix(b[2], b[3]);
    return mix(mix(ab, bc), mix(bc, cd));
}

// Its derivative: 3(1−u)²(c1 − p0) + 6(1−u)u(c2 − c1) + 3u²(p3 − c2).
Vec3 BezierSlope(const std::array<Vec3, 4>& b, float u) {
    const float v = 1 - u;
    return (b[1] - b[0]) * (3 * v * v) + (b[2] - b[1]) * (6 * v * u) + (b[3] - b[2]) * (3 * u * u);
}
} // namespace

TweenSystem::TweenSystem(size_t capacity) {
    slots.resize(capacity);
    freeSlots.reserve(capacity);
    order.reserve(capacity);
    for (size_t i = capacity; i-- > 0;) {
        slots[i].ease.keys.reserve(kEaseCurveMaxKeys);
        freeSlots.push_back(static_cast<uint32_t>(i));
    }
}

TweenSystem::~TweenSystem() {
    if (current == this) current = nullptr;
}

TweenSystem& TweenSystem::Current() {
    if (!current) {
        static TweenSystem fallback(64);
        current = &fallback;
    }
    return *current;
}

void TweenSystem::SetCurrent(TweenSystem* system) { current = system; }

TweenId TweenSystem::Acquire(Transform& target, Kind kind) {
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        // Past the reserved capacity: grow (this allocates, once per new high).
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        slots.back().ease.keys.reserve(kEaseCurveMaxKeys);
        freeSlots.reserve(slots.capacity());
        order.reserve(slots.capacity());
    }
    Slot& s = slots[index];
    s.kind = kind;
    s.target = Ref<Transform>(&target);
    s.startFrame = Time::frameCount;
    s.elapsed = 0;
    ++running;
    TweenId id{index, s.generation};
    // Many starts and replacements within one frame: drop ended entries before growing.
    if (order.size() == order.capacity()) std::erase_if(order, [this](const TweenId& o) { return !IsRunning(o); });
    order.push_back(id);
    return id;
}

void TweenSystem::Release(uint32_t index) {
    Slot& s = slots[index];
    s.kind = Kind::Free;
    s.target = nullptr;
    ++s.generation;
    --running;
    freeSlots.push_back(index);
}

TweenId TweenSystem::MoveLocal(Transform& target, Vec3 to, float duration, float delay, const Curve& ease, TweenLoop loop) {
    for (const TweenId& id : order)
        if (IsRunning(id) && slots[id.slot].kind == Kind::Move && slots[id.slot].target.Get() == &target) Cancel(id);
    TweenId id = Acquire(target, Kind::Move);
    Slot& s = slots[id.slot];
    s.to = to;
    s.from = target.localPosition();
    s.duration = duration;
    s.delayLeft = std::max(0.0f, delay);
    s.begun = false;
    s.backward = false;
    s.loop = loop;
    s.ease.keys = ease.keys; // within the reserved keys: no allocation
    s.ease.preWrap = ease.preWrap;
    s.ease.postWrap = ease.postWrap;
    return id;
}

TweenId TweenSystem::MoveLocalPath(Transform& target, const std::array<Vec3, 4>& points, float time) {
    TweenId id = Acquire(target, Kind::Path);
    Slot& s = slots[id.slot];
    // The array's order is start, second control, first control, end.
    s.bezier = {points[0], points[2], points[1], points[3]};
    s.duration = time;
    // Arc length by chords over even steps of the curve parameter.
    s.arc[0] = 0;
    Vec3 prev = s.bezier[0];
    for (int i = 1; i <= kArcSegments; ++i) {
        const Vec3 p = Bezier(s.bezier, static_cast<float>(i) / kArcSegments);
        s.arc[static_cast<size_t>(i)] = s.arc[static_cast<size_t>(i - 1)] + glm::length(p - prev);
        prev = p;
    }
    return id;
}

bool TweenSystem::IsRunning(TweenId id) const {
    return id.slot < slots.size() && slots[id.slot].generation == id.generation && slots[id.slot].kind != Kind::Free;
}

void TweenSystem::Cancel(TweenId id) {
    if (IsRunning(id)) Release(id.slot);
}

void TweenSystem::CancelAll(const Transform& target) {
    for (const TweenId& id : order)
        if (IsRunning(id) && slots[id.slot].target.Get() == &target) Release(id.slot);
}

void TweenSystem::Clear() {
    for (const TweenId& id : order)
        if (IsRunning(id)) Release(id.slot);
    order.clear();
}

void TweenSystem::Step(float dt) {
    for (size_t i = 0; i < order.size(); ++i) {
        const TweenId id = order[i];
        if (!IsRunning(id)) continue;
        Slot& s = slots[id.slot];
        Transform* t = s.target.Get();
        if (!t || !t->gameObject().activeInHierarchy()) {
            Release(id.slot);
            continue;
        }
        if (s.startFrame == Time::frameCount) continue; // starts advancing next frame
        const bool alive = s.kind == Kind::Move ? StepMove(s, dt) : StepPath(s, dt);
        if (!alive) Release(id.slot);
    }
    // Drop ended tweens, keeping the start order.
    std::erase_if(order, [this](const TweenId& id) { return !IsRunning(id); });
}

bool TweenSystem::StepMove(Slot& s, float dt) {
    Transform& t = *s.target.Get();
    if (!s.begun) {
        if (s.delayLeft > dt) {
            s.delayLeft -= dt;
            return true;
        }
        dt -= s.delayLeft;
        s.delayLeft = 0;
        s.begun = true;
        s.from = t.localPosition(); // from where it stands when the move begins
    }
    if (s.duration <= 0) {
        t.SetLocalPosition(s.to);
        return false;
    }
    s.elapsed += dt;
    const bool legDone = s.elapsed >= s.duration;
    const float u = legDone ? 1.0f : s.elapsed / s.duration;
    const float k = s.backward ? 1.0f - u : u;
    // Leg ends land exactly on their points, whatever the curve's end keys say.
    if (legDone || k <= 0.0f) t.SetLocalPosition((k >= 1.0f) ? s.to : s.from);
    else t.SetLocalPosition(s.from + (s.to - s.from) * s.ease.Evaluate(k));
    if (!legDone) return true;
    switch (s.loop) {
    case TweenLoop::None: return false;
    case TweenLoop::Loop:
        s.elapsed = 0;
        break;
    case TweenLoop::PingPong:
        s.elapsed = 0;
        s.backward = !s.backward;
        break;
    }
    return true;
}

bool TweenSystem::StepPath(Slot& s, float dt) {
    Transform& t = *s.target.Get();
    s.elapsed += dt;
    if (s.duration <= 0 || s.elapsed >= s.duration) {
        t.SetLocalPosition(s.bezier[3]);
        return false;
    }
    // Steady speed: the distance along the curve grows linearly with time;
    // find the parameter at that distance in the chord table.
    const float want = s.arc.back() * (s.elapsed / s.duration);
    const auto it = std::upper_bound(s.arc.begin() + 1, s.arc.end(), want);
    const size_t seg = std::min<size_t>(static_cast<size_t>(it - s.arc.begin()), kArcSegments) - 1;
    const float len = s.arc[seg + 1] - s.arc[seg];
    const float f = len > 0 ? (want - s.arc[seg]) / len : 0.0f;
    const float u0 = static_cast<float>(seg) / kArcSegments;
    float u = (static_cast<float>(seg) + f) / kArcSegments;
    // The speed changes within a segment: one Newton step on the length from
    // the segment's start (its chord) brings u onto the wanted length.
    const float speed = glm::length(BezierSlope(s.bezier, u));
    if (speed > 0) {
        const float error = glm::length(Bezier(s.bezier, u) - Bezier(s.bezier, u0)) - (want - s.arc[seg]);
        u = std::clamp(u - error / speed, u0, static_cast<float>(seg + 1) / kArcSegments);
    }
    t.SetLocalPosition(Bezier(s.bezier, u));
    return true;
}

} // namespace sb
