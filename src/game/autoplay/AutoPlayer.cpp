#include "game/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sb {
namespace {
// A frame at 60 fps, for "now or in the next frame" tests.
constexpr float kFrame = 1.0f / 60.0f;

// Centre and half width of a box along a unit axis.
void Span(const Bounds& b, Vec3 axis, float& centre, float& half) {
    centre = glm::dot(b.center, axis);
    const Vec3 e = b.Extents();
    half = std::abs(axis.x) * e.x + std::abs(axis.y) * e.y + std::abs(axis.z) * e.z;
}

float Near(const Bounds& b, Vec3 axis) {
    float c, h;
    Span(b, axis, c, h);
    return c - h;
}
float Far(const Bounds& b, Vec3 axis) {
    float c, h;
    Span(b, axis, c, h);
    return c + h;
}

bool Overlap(const Bounds& a, const Bounds& b, Vec3 axis, float margin) {
    float ca, ha, cb, hb;
    Span(a, axis, ca, ha);
    Span(b, axis, cb, hb);
    return std::abs(ca - cb) < ha + hb + margin;
}

// Buttons a player presses to go on, best first; those that leave the game are never pressed.
constexpr std::string_view kGoOn[] = {"resume", "next", "continue", "restart", "retry", "again", "play", "start"};
constexpr std::string_view kNever[] = {"pause", "home", "menu", "quit", "exit", "settings", "login", "facebook"};

bool Has(const std::string& name, std::string_view word) { return name.find(word) != std::string::npos; }
} // namespace

Bounds AutoPlayer::RestingBlade(const BotView& view) const {
    // The blade spins: its drawn box turns with it, so take the widest it gets.
    Vec3 s = view.blade.size;
    const float flat = std::max(s.x, s.z);
    s = std::abs(view.up.y) > 0.5f ? Vec3(flat, s.y, flat) : Vec3(std::max(flat, s.y));
    Bounds b;
    b.center = view.bladeRest;
    b.size = s;
    return b;
}

AutoPlayer::Threat AutoPlayer::FindThreat(const BotView& view, Vec3 bladeOffset) const {
    Bounds blade = RestingBlade(view);
    blade.center += bladeOffset;
    const float v = std::max(view.speed, 0.5f);
    for (const BotView::Obstacle& o : view.obstacles) {
        const float in = (Near(o.box, view.forward) - Far(blade, view.forward)) / v;
        const float out = (Far(o.box, view.forward) - Near(blade, view.forward)) / v;
        if (out < 0) continue;
        if (in > kLookAhead) break;
        Bounds then = o.box;
        const float at = std::max(0.0f, (in + out) * 0.5f);
        const Vec3 drift = o.velocity - view.forward * glm::dot(o.velocity, view.forward);
        then.center += drift * at;
        if (Overlap(then, blade, view.right, kMargin) && Overlap(then, blade, view.up, kMargin)) return {&o, in, out};
    }
    return {};
}

float AutoPlayer::Need(const BotView& view, const BotView::Obstacle& o, float at, Vec3 dir) const {
    Bounds then = o.box;
    const Vec3 drift = o.velocity - view.forward * glm::dot(o.velocity, view.forward);
    then.center += drift * std::max(0.0f, at);
    float co, ho, cb, hb;
    Span(then, dir, co, ho);
    Span(RestingBlade(view), dir, cb, hb);
    // The blade's trailing side must end up past the obstacle's far side along dir.
    return (co + ho) - (cb - hb) + kMargin;
}

bool AutoPlayer::AxisFree(const BotView& view, bool sideways) const {
    const double since = view.time - (sideways ? lastSidewaysSwipe : lastUpDownSwipe);
    const bool moving = sideways ? view.bladeMovingSideways : view.bladeMovingUpDown;
    // A swipe on an axis whose move still runs is dropped by the blade.
    return !moving && since > 2.0 * timeToReach + 0.05;
}

AutoPlayer::Swipe AutoPlayer::Choose(const BotView& view, const Threat& threat, float& needed) const {
    struct Way {
        Swipe swipe;
        Vec3 dir;
        bool sideways;
        float cost; // going down runs the blade along the track: the last resort
    };
    const Way ways[] = {{Swipe::Right, view.right, true, 0},
                        {Swipe::Left, -view.right, true, 0},
                        {Swipe::Up, view.up, false, 0.05f},
                        {Swipe::Down, -view.up, false, 0.3f}};
    Swipe best = Swipe::None;
    float bestScore = 1e9f;
    const float at = (threat.in + threat.out) * 0.5f;
    for (const Way& w : ways) {
        if (!AxisFree(view, w.sideways)) continue;
        const float need = Need(view, *threat.obstacle, at, w.dir);
        if (need > reach * 0.95f) continue;
        // Out there, the blade must not run into something else it meets meanwhile.
        bool clear = true;
        for (float f : {std::min(need + kMargin * 0.5f, reach), reach}) {
            const Threat other = FindThreat(view, w.dir * f);
            if (other.obstacle && other.in < threat.out + 2 * timeToReach) clear = false;
        }
        if (!clear) continue;
        const float score = need / reach + w.cost;
        if (score < bestScore) {
            bestScore = score;
            best = w.swipe;
            needed = need;
        }
    }
    return best;
}

bool AutoPlayer::TapButton(const BotView& view, Finger& f) {
    if (tapPhase == 1) { // lift the finger that pressed the button: the click
        f.down = false;
        tapPhase = 0;
        nextTapAt = view.realTime + 0.6;
        ++taps;
        return true;
    }
    const BotView::Button* chosen = nullptr;
    size_t rank = std::size(kGoOn);
    for (const BotView::Button& b : view.buttons) {
        if (std::any_of(std::begin(kNever), std::end(kNever), [&](std::string_view w) { return Has(b.name, w); })) continue;
        for (size_t i = 0; i < std::size(kGoOn) && i < rank; ++i)
            if (Has(b.name, kGoOn[i])) {
                rank = i;
                chosen = &b;
            }
    }
    if (!chosen) return false;
    if (f.down || view.realTime < nextTapAt) {
        f.down = false; // let go of the hold first, and give the screen a moment
        return true;
    }
    f.viewport = chosen->viewport;
    f.down = true;
    tapPhase = 1;
    return true;
}

void AutoPlayer::Watch(const BotView& view) {
    if (!watching || !view.playing) {
        watching = false;
        return;
    }
    const float out = glm::dot(view.blade.center - view.bladeRest, watchDir);
    if (out > watchPeak) {
        watchPeak = out;
        watchPeakAt = view.time;
    }
    if (view.time - watchStart > 1.0 || (watchPeak > 0.2f && out < watchPeak * 0.3f)) {
        watching = false;
        if (watchPeak > 0.2f) {
            reach = 0.5f * reach + 0.5f * watchPeak;
            timeToReach = 0.5f * timeToReach + 0.5f * static_cast<float>(watchPeakAt - watchStart);
        }
    }
}

AutoPlayer::AutoPlayer(Kind kind, float skill, uint64_t seed) : kind(kind) {
    if (kind == Kind::Human) human.emplace(skill, seed);
}

Finger AutoPlayer::Decide(const BotView& view) {
    lastSwipe = Swipe::None;
    Watch(view);
    if (human) human->Perceive(view, seen);
    if (TapButton(view, finger)) return finger;
    if (!view.playing) {
        finger.down = false;
        coasting = false;
        return finger;
    }
    const bool wasDown = finger.down;
    if (!wasDown) finger.viewport = kHome;
    // Drift back home slowly: never fast enough to read as a swipe.
    for (int axis = 0; axis < 2; ++axis) {
        const float d = kHome[axis] - finger.viewport[axis];
        finger.viewport[axis] += std::clamp(d, -kDriftPerFrame, kDriftPerFrame);
    }
    if (kind == Kind::Hold) {
        finger.down = true;
        return finger;
    }
    return Steer(human ? seen : view, wasDown);
}

Finger AutoPlayer::Steer(const BotView& view, bool wasDown) {
    const Threat threat = FindThreat(view, Vec3(0.0f));
    // An obstacle judged before and gone from sight is forgotten, so that a new one at its address is judged anew.
    if (threatId && std::none_of(view.obstacles.begin(), view.obstacles.end(), [&](const BotView::Obstacle& o) { return o.id == threatId; }))
        threatId = nullptr;
    if (coasting) {
        if (threat.obstacle && view.time - coastSince < 2.0) {
            finger.down = false;
            return finger;
        }
        coasting = false;
    }
    finger.down = true;
    if (!threat.obstacle || !wasDown) return finger;

    float needed = 0;
    Swipe way = Choose(view, threat, needed);
    if (way == Swipe::None) {
        const Vec3 v = threat.obstacle->velocity;
        const bool moves = std::abs(glm::dot(v, view.right)) + std::abs(glm::dot(v, view.up)) > 0.3f;
        if (moves && threat.in < 1.0f) { // it may move out of the way: wait for it
            coasting = true;
            coastSince = view.time;
            finger.down = false;
        }
        return finger;
    }
    if (human && threat.obstacle->id != threatId) { // a new obstacle to judge
        threatId = threat.obstacle->id;
        lateness = human->SwipeLateness();
    }
    // The excursion is widest timeToReach after the swipe: meet the obstacle then
    // (a person, `lateness` off that moment).
    const float late = human ? lateness : 0.0f;
    if ((threat.in + threat.out) * 0.5f + late > timeToReach + kFrame * 0.5f) return finger;
    if (human) {
        if (!human->ThumbReady(view.realTime)) return finger;
        human->Swiped(view.realTime);
        threatId = nullptr; // judged afresh if it is still in the way
        if (human->WrongWay()) {
            constexpr Swipe others[] = {Swipe::Right, Swipe::Left, Swipe::Up, Swipe::Down};
            Swipe slip = others[human->Pick(3)];
            if (slip == way) slip = Swipe::Down;
            way = slip;
            ++slips;
        }
    }
    const bool sideways = way == Swipe::Right || way == Swipe::Left;
    const Vec2 step = way == Swipe::Right  ? Vec2(kSwipeStep, 0)
                      : way == Swipe::Left ? Vec2(-kSwipeStep, 0)
                      : way == Swipe::Up   ? Vec2(0, kSwipeStep)
                                           : Vec2(0, -kSwipeStep);
    finger.viewport += step;
    (sideways ? lastSidewaysSwipe : lastUpDownSwipe) = view.time;
    lastSwipe = way;
    ++swipes;
    watching = true;
    watchStart = view.time;
    watchPeakAt = view.time;
    watchPeak = 0;
    watchDir = way == Swipe::Right ? view.right : way == Swipe::Left ? -view.right : way == Swipe::Up ? view.up : -view.up;
    return finger;
}

} // namespace sb
