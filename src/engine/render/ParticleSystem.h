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
        Vec3 position{0.0f}; // in the simulation space
        Vec3 velocity{0.0f};
        float age = 0, lifetime = 1, size = 0.1f;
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
    // Position and velocity of a particle in world space.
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
    // Ages and moves the live particles, and removes those that ran out.
    void Advance(float dt);
    // Appends one particle; spread is tan of the cone's half-angle.
    void Spawn(float spread);
    // Room for one more particle after the last live one.
    void MakeRoomAtEnd();
    // Drops the n oldest live particles.
    void DropOldest(size_t n) {
        first += n;
        liveCount -= n;
        if (liveCount == 0) first = 0;
    }

    // Live particles are pool[first, first + liveCount): the oldest leave by moving
    // `first` on, and the pool, twice the cap, is compacted only when the newest reach
    // its end, so a full stream moves each particle at most once in its life.
    std::vector<Particle> pool;
    size_t first = 0, liveCount = 0;
    float emitDebt = 0;
    bool playing = false;
    uint32_t rng = 0x9e3779b9u;
};

} // namespace sb
