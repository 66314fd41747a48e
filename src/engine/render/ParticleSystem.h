#pragma once
#include <cstdint>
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
    int particleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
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
    void Spawn();

    std::vector<Particle> particles;
    float emitDebt = 0;
    bool playing = false;
    uint32_t rng = 0x9e3779b9u;
};

} // namespace sb
