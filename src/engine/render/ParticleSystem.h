#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

enum class SimulationSpace { Local, World };
struct EnumInfo;
const EnumInfo& EnumInfoOf(SimulationSpace);

// A particle emitter: particles leave the object along its +z axis inside a
// cone, fly straight (plus gravity) and die after their lifetime. They are
// drawn as quads facing the camera, stretched along their velocity: length =
// size × lengthScale + speed × velocityScale. Settings changed while it plays
// apply to particles emitted from then on. Simulated in the late frame tick on
// scaled time, with a random generator of its own (the game's global one is
// never drawn from).
//
// A particle's flight is fixed at its birth (a straight line bent by gravity), so
// none is moved frame by frame: each keeps its birth time, origin and velocity, and
// its age and position are worked out where they are read. A frame only advances the
// emitter's clock and lets go of the particles that ran out.
class ParticleSystem : public Component {
    SB_CLASS(ParticleSystem)
public:
    bool playOnAwake = true;
    float emissionRate = 10;  // particles per second
    float startLifetime = 2;  // seconds
    float startSpeed = 5;     // units per second
    float startSize = 0.1f;   // quad width, world units
    Rgba startColor{1, 1, 1, 1};
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float shapeAngle = 25;    // cone half-angle, degrees
    float shapeRadius = 1;    // emission disc radius at the cone's base
    float gravityModifier = 0;
    float lengthScale = 2;
    float velocityScale = 0;
    int maxParticles = 1000;
    // At maxParticles a birth replaces the oldest live particle instead of being
    // skipped, so a stream at its cap stays even rather than coming in waves.
    bool replaceOldestWhenFull = false;

    struct Particle {
        Vec3 origin{0.0f};   // where it was born, in the simulation space
        Vec3 velocity{0.0f}; // at its birth
        double birthTime = 0; // on the emitter's clock
        float lifetime = 1, size = 0.1f;
        Rgba color{1, 1, 1, 1};
    };

    void Play();
    void Stop(); // stops emitting; live particles run out
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing; }
    int particleCount() const { return static_cast<int>(liveCount); }
    // The live particles, oldest first, side by side in memory; valid until the next
    // Simulate, Emit or Clear.
    std::span<const Particle> Particles() const { return {pool.data() + first, liveCount}; }
    // Seconds since the particle's birth, in scaled time.
    float Age(const Particle& p) const { return static_cast<float>(clock - p.birthTime); }
    // Position and velocity of a particle in the simulation space and in world space.
    Vec3 Position(const Particle& p) const;
    Vec3 Velocity(const Particle& p) const;
    Vec3 WorldPosition(const Particle& p) const;
    Vec3 WorldVelocity(const Particle& p) const;

    // Advances by dt seconds (the late frame tick calls it with the scaled frame time).
    void Simulate(float dt);

    // Enabled emitters of active objects.
    static const std::vector<ParticleSystem*>& All();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    float NextRandom(); // 0..1
    bool HasRunOut(const Particle& p) const { return Age(p) >= p.lifetime; }
    // Gravity's acceleration in the simulation space.
    Vec3 Gravity() const;
    // Moves the clock on and removes the particles that ran out.
    void Advance(float dt);
    // Removes the dead from anywhere in the list, keeping the order, and finds whether
    // the rest die in birth order.
    void RemoveDeadAnywhere();
    // Appends one particle into room already made; spread is tan of the cone's half-angle.
    void Spawn(float spread);
    // Room for n more particles after the last live one.
    void MakeRoomAtEnd(size_t n);
    // Drops the n oldest live particles.
    void DropOldest(size_t n) {
        first += n;
        liveCount -= n;
        if (liveCount == 0) Emptied();
    }
    void Emptied() {
        first = 0;
        dieInBirthOrder = true;
        latestDeath = 0;
    }

    // Live particles are pool[first, first + liveCount): the oldest leave by moving
    // `first` on, and the pool, twice the cap, is compacted only when the newest reach
    // its end, so a full stream moves each particle at most once in its life.
    std::vector<Particle> pool;
    size_t first = 0, liveCount = 0;
    // Seconds of scaled time simulated; double, so ages stay exact however long it plays.
    double clock = 0;
    // While every particle dies no earlier than the one born before it (one lifetime,
    // or lifetimes that only grew), the dead are always the oldest: they leave from
    // the front and the rest are never looked at. latestDeath is the clock time the
    // newest live particle runs out.
    bool dieInBirthOrder = true;
    double latestDeath = 0;
    float emitDebt = 0;
    bool playing = false;
    uint32_t rng = 0x9e3779b9u;
};

} // namespace sb
