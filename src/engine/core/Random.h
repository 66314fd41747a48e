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
    static uint64_t seed;
};

} // namespace sb
