#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace sb {

// The engine's one global generator. Game code never seeds it; the engine does
// (command line `--seed`, tests) so a run can be reproduced.
class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t Seed();
    // Numbers drawn since the last InitState: with the seed, the generator's whole state.
    static uint64_t Draws();
    // The state after `draws` numbers from `seed` (a run picked up where it stood).
    static void RestoreState(uint64_t seed, uint64_t draws);
    // Integer in [a, b): never returns b. Returns a when b <= a.
    static int Range(int a, int b);
    // Float in [a, b]: either end can come out.
    static float Range(float a, float b);
    // Float in [0, 1].
    static float Value();
    // Uniform point inside the unit sphere.
    static Vec3 InsideUnitSphere();

private:
    static std::mt19937_64& Engine();
    static uint64_t Next();
    static uint64_t seed;
    static uint64_t draws;
};

} // namespace sb
