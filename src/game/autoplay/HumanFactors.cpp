#include "game/autoplay/HumanFactors.h"

#include <algorithm>
#include <cmath>

namespace sb {
namespace {
// SplitMix64: a small generator whose output is the same on every platform.
uint64_t Mix(uint64_t& s) {
    uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
} // namespace

HumanFactors::Limits HumanFactors::Limits::ForSkill(float skill) {
    const float s = std::clamp(skill, 0.0f, 1.0f);
    Limits l;
    // Reaction times of people to a seen cue run from about a third of a second
    // for a newcomer to under a fifth for a practised player.
    l.reactionSeconds = Lerp(0.35f, 0.15f, s);
    l.timingErrorSeconds = Lerp(0.11f, 0.03f, s);
    l.distanceError = Lerp(0.10f, 0.02f, s);
    l.lateChance = Lerp(0.20f, 0.02f, s);
    l.lateSeconds = Lerp(0.25f, 0.10f, s);
    l.wrongWayChance = Lerp(0.12f, 0.01f, s);
    l.swipeGapSeconds = Lerp(0.40f, 0.22f, s);
    return l;
}

HumanFactors::HumanFactors(float skill, uint64_t seed) : skill(std::clamp(skill, 0.0f, 1.0f)), limits(Limits::ForSkill(skill)) {
    state = seed ^ 0x5eedf00dull;
    for (Snapshot& s : history) s.obstacles.reserve(256);
}

float HumanFactors::Uniform() { return static_cast<float>(Mix(state) >> 40) / static_cast<float>(1ull << 24); }

float HumanFactors::Gaussian() {
    // Box-Muller. std::log and std::cos may differ in the last bits from one
    // platform to another, which nudges a draw but not the spread.
    const float u1 = std::max(Uniform(), 1e-7f), u2 = Uniform();
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

float HumanFactors::DistanceErrorOf(const void* id) {
    for (int i = 0; i < judgedCount; ++i)
        if (judged[static_cast<size_t>(i)].id == id) return judged[static_cast<size_t>(i)].error;
    if (judgedCount == static_cast<int>(judged.size())) judgedCount = 0; // more in sight than ever expected: judge afresh
    Judged& j = judged[static_cast<size_t>(judgedCount++)];
    j.id = id;
    j.error = Gaussian() * limits.distanceError;
    return j.error;
}

float HumanFactors::SwipeLateness() {
    float late = Gaussian() * limits.timingErrorSeconds;
    if (Uniform() < limits.lateChance) late += limits.lateSeconds * (0.5f + Uniform());
    return late;
}

void HumanFactors::Perceive(const BotView& now, BotView& seen) {
    seen.time = now.time;
    seen.realTime = now.realTime;
    seen.playing = now.playing;
    seen.speed = now.speed;
    seen.forward = now.forward;
    seen.right = now.right;
    seen.up = now.up;
    seen.blade = now.blade;
    seen.bladeRest = now.bladeRest;
    seen.bladeMovingSideways = now.bladeMovingSideways;
    seen.bladeMovingUpDown = now.bladeMovingUpDown;
    seen.hasTarget = now.hasTarget;
    seen.target = now.target;
    seen.obstacles.clear();
    if (!now.playing) {
        for (Snapshot& s : history) s.realTime = -1;
        judgedCount = 0;
        return;
    }
    // Forget the obstacles gone from sight: a new one may come to live at the same
    // address, and must be judged afresh, or the play would hang on where memory falls.
    int kept = 0;
    for (int i = 0; i < judgedCount; ++i) {
        const Judged& j = judged[static_cast<size_t>(i)];
        if (std::any_of(now.obstacles.begin(), now.obstacles.end(), [&](const BotView::Obstacle& o) { return o.id == j.id; }))
            judged[static_cast<size_t>(kept++)] = j;
    }
    judgedCount = kept;
    Snapshot& slot = history[static_cast<size_t>(head)];
    slot.time = now.time;
    slot.realTime = now.realTime;
    slot.obstacles.assign(now.obstacles.begin(), now.obstacles.end());
    head = (head + 1) % kHistory;

    // The newest look that is at least a reaction time old.
    const Snapshot* then = nullptr;
    for (const Snapshot& s : history)
        if (s.realTime >= 0 && s.realTime <= now.realTime - limits.reactionSeconds && (!then || s.realTime > then->realTime)) then = &s;
    if (!then) return;
    const float ahead = static_cast<float>(now.time - then->time);
    const float bladeAt = glm::dot(now.blade.center, now.forward);
    for (const BotView::Obstacle& o : then->obstacles) {
        // Only what is still there and still ahead; what it has not yet had time to see stays unseen.
        if (std::none_of(now.obstacles.begin(), now.obstacles.end(), [&](const BotView::Obstacle& n) { return n.id == o.id; })) continue;
        BotView::Obstacle p = o;
        p.box.center += o.velocity * ahead;
        const float distance = std::max(0.0f, glm::dot(p.box.center, now.forward) - bladeAt);
        p.box.center += now.forward * (distance * DistanceErrorOf(o.id));
        seen.obstacles.push_back(p);
    }
    std::sort(seen.obstacles.begin(), seen.obstacles.end(), [&](const BotView::Obstacle& a, const BotView::Obstacle& b) {
        return glm::dot(a.box.Min(), now.forward) < glm::dot(b.box.Min(), now.forward);
    });
}

} // namespace sb
