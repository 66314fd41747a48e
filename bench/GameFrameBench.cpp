// The shipped main scene, loaded from the content folder as the app loads it
// (physics attached, the event input as the input system), stepped headless in
// 1/60 s frames: time per frame and heap allocations per frame in steady play,
// ours (global operator new) and Bullet3's own apart.
//   Held: the pointer stays down (the hold channel pushes the carrier every
//   frame and starts its distance count) and swipes now and then (each starts
//   the blades' move routines).
//   Coasting: the same play, then the pointer released and the carrier left to
//   slow down.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "ShippedGame.h"
#include "engine/ui/Canvas.h"
#include "game/projectile/Bullet.h"
#include "game/projectile/Shuriken.h"

namespace {
using namespace sb;

using bench::ShippedGame;

// Besides the costs, shows that the play ran (units the carrier travelled, the
// share of frames in which a blade was moving out or back) and that no frame
// logged (a line a frame would mean a missing piece, and allocates).
void Measure(benchmark::State& state, ShippedGame& game, bool held) {
    Bullet* carrier = FindObjectOfType<Bullet>();
    std::vector<Shuriken*> blades;
    World::Current().FindObjectsOfType(blades);
    const int distance0 = carrier->totalDistanceTravelled();
    int64_t frames = 0, moving = 0;
    const int lines0 = game.log.lines;
    auto layouts = [] {
        int n = 0;
        for (const Canvas* c : Canvas::Sorted()) n += c->LayoutCount();
        return n;
    };
    const int layouts0 = layouts();
    const size_t heap0 = bench::HeapAllocations(), bullet0 = bench::BulletAllocations();
    for (auto _ : state) {
        game.Step(held);
        ++frames;
        for (const Shuriken* b : blades)
            if (b->IsMovingVertically() || b->IsMovingHorizontally()) {
                ++moving;
                break;
            }
    }
    const size_t heap = bench::HeapAllocations() - heap0, bullet = bench::BulletAllocations() - bullet0;
    const double n = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(heap) / n;
    state.counters["bullet_allocs_per_frame"] = static_cast<double>(bullet) / n;
    state.counters["distance"] = carrier->totalDistanceTravelled() - distance0;
    state.counters["blade_move_share"] = static_cast<double>(moving) / n;
    state.counters["log_lines"] = game.log.lines - lines0;
    // Canvas layouts actually recomputed, over all canvases: at most one each a frame.
    state.counters["layouts_per_frame"] = static_cast<double>(layouts() - layouts0) / n;
    state.counters["canvases"] = static_cast<double>(Canvas::Sorted().size());
}

// Ten seconds of held play with swipes: warms the routine pool and every buffer.
bool WarmUp(benchmark::State& state, ShippedGame& game) {
    if (!game.loaded || !FindObjectOfType<Bullet>()) {
        state.SkipWithError("the shipped main scene did not load (see the log)");
        return false;
    }
    game.Send(InputEvent::Type::Press);
    for (int i = 0; i < 600; ++i) game.Step(true);
    return true;
}

void BM_GameFrameHeld(benchmark::State& state) {
    ShippedGame game;
    if (!WarmUp(state, game)) return;
    Measure(state, game, true);
}
BENCHMARK(BM_GameFrameHeld)->Unit(benchmark::kMicrosecond);

void BM_GameFrameCoasting(benchmark::State& state) {
    ShippedGame game;
    if (!WarmUp(state, game)) return;
    game.Send(InputEvent::Type::Release);
    for (int i = 0; i < 120; ++i) game.Step(false);
    Measure(state, game, false);
}
BENCHMARK(BM_GameFrameCoasting)->Unit(benchmark::kMicrosecond);

} // namespace
