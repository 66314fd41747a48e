#include "engine/core/Random.h"

namespace sb {

uint64_t Random::seed = 5489u;
uint64_t Random::draws = 0;

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine(seed);
    return engine;
}

void Random::InitState(uint64_t s) {
    seed = s;
    draws = 0;
    Engine().seed(s);
}

uint64_t Random::Seed() { return seed; }
uint64_t Random::Draws() { return draws; }

void Random::RestoreState(uint64_t s, uint64_t n) {
    InitState(s);
    Engine().discard(n);
    draws = n;
}

uint64_t Random::Next() {
    ++draws;
    return Engine()();
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Own mapping rather than std::uniform_int_distribution, whose output differs across standard libraries.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(Next() % span));
}

float Random::Value() {
    // 24 random bits over 2^24 − 1, so both 0 and 1 can come out.
    uint32_t bits = static_cast<uint32_t>(Next() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float a, float b) {
    float v = a + (b - a) * Value();
    // Rounding can step a hair outside; keep to the closed range.
    float lo = a < b ? a : b, hi = a < b ? b : a;
    return v < lo ? lo : (v > hi ? hi : v);
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

} // namespace sb
