#include "engine/render/ParticleSystem.h"

#include "engine/reflect/EnumInfo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/EnabledList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sb {

const EnumInfo& EnumInfoOf(SimulationSpace) {
    static const EnumInfo info = MakeEnumInfo<SimulationSpace>("SimulationSpace", {
                                                    {"Local", SimulationSpace::Local},
                                                    {"World", SimulationSpace::World}});
    return info;
}

namespace {
EnabledList<ParticleSystem>& Registry() {
    static EnabledList<ParticleSystem> all(64);
    return all;
}
constexpr float kGravity = -9.81f;
} // namespace

SB_REGISTER(ParticleSystem, Component)
void ParticleSystem::Bind(ClassBinder<ParticleSystem>& b) {
    b.Field<&ParticleSystem::playOnAwake>("playOnAwake")
        .Field<&ParticleSystem::emissionRate>("emissionRate")
        .Range(0, 100000)
        .Field<&ParticleSystem::startLifetime>("startLifetime")
        .Range(0, 1000)
        .Field<&ParticleSystem::startSpeed>("startSpeed")
        .Field<&ParticleSystem::startSize>("startSize")
        .Field<&ParticleSystem::startColor>("startColor")
        .Field<&ParticleSystem::simulationSpace>("simulationSpace")
        .Field<&ParticleSystem::shapeAngle>("shapeAngle")
        .Range(0, 90)
        .Field<&ParticleSystem::shapeRadius>("shapeRadius")
        .Field<&ParticleSystem::gravityModifier>("gravityModifier")
        .Field<&ParticleSystem::lengthScale>("lengthScale")
        .Field<&ParticleSystem::velocityScale>("velocityScale")
        .Field<&ParticleSystem::maxParticles>("maxParticles")
        .Range(0, 100000)
        .Field<&ParticleSystem::replaceOldestWhenFull>("replaceOldestWhenFull")
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Awake() {
    rng ^= static_cast<uint32_t>(InstanceId() * 2654435761u);
    particles.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { Registry().Add(this); }
void ParticleSystem::OnDisable() { Registry().Remove(this); }
const std::vector<ParticleSystem*>& ParticleSystem::All() { return Registry().Items(); }

void ParticleSystem::Play() { playing = true; }
void ParticleSystem::Stop() { playing = false; }
void ParticleSystem::Clear() {
    particles.clear();
    emitDebt = 0;
}

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, and separate from the game's generator.
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return static_cast<float>(rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(particles.size()) >= maxParticles) return;
    // A point on the base disc, heading out through the cone.
    const float a = NextRandom() * 6.2831853f;
    const float r = std::sqrt(NextRandom());
    const Vec2 disc(std::cos(a) * r, std::sin(a) * r);
    const float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * Deg2Rad);
    Vec3 pos(disc * shapeRadius, 0.0f);
    Vec3 dir = glm::normalize(Vec3(disc * spread, 1.0f));
    Particle p;
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        pos = t.TransformPoint(pos);
        dir = t.TransformDirection(dir);
    }
    p.position = pos;
    p.velocity = dir * startSpeed;
    p.lifetime = std::max(startLifetime, 1e-4f);
    p.size = startSize;
    p.color = startColor;
    particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
    const int cap = std::max(0, maxParticles);
    if (replaceOldestWhenFull && count > 0) {
        // Particles stay in birth order, so the oldest lead the list: make room
        // for this frame's births with one shift.
        const int births = std::min(count, cap);
        const int over = static_cast<int>(particles.size()) + births - cap;
        if (over > 0) particles.erase(particles.begin(), particles.begin() + std::min(over, static_cast<int>(particles.size())));
        count = births;
    }
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Gravity acts along world −y; in local space that is the world axis seen locally.
    Vec3 g(0.0f, kGravity * gravityModifier, 0.0f);
    if (simulationSpace == SimulationSpace::Local && gravityModifier != 0) g = transform().InverseTransformDirection(g);
    // One straight pass the compiler can vectorise; the few that ran out this frame are
    // removed after it, in order.
    const Vec3 dv = g * dt;
    bool expired = false;
    for (Particle& p : particles) {
        p.age += dt;
        p.velocity += dv;
        p.position += p.velocity * dt;
        expired |= p.age >= p.lifetime;
    }
    if (expired) std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing) return;
    emitDebt += std::max(0.0f, emissionRate) * dt;
    // The slack keeps float sums like 15 × 0.4 from falling just short of a whole particle.
    const int due = static_cast<int>(emitDebt + 1e-4f);
    emitDebt = std::max(0.0f, emitDebt - static_cast<float>(due));
    Emit(due);
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime); }

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

Vec3 ParticleSystem::WorldVelocity(const Particle& p) const {
    if (simulationSpace == SimulationSpace::World) return p.velocity;
    const Transform& t = transform();
    return t.TransformPoint(p.velocity) - t.position();
}

} // namespace sb
