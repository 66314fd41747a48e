/*
 * Emits particles and computes their flight from birth values: a particle is not stepped each
 * frame, its position and velocity follow from its age when asked for. LateUpdate drives Simulate,
 * which advances the clock, removes the dead and then emits what is due. The live particles are
 * one unbroken run in the pool, starting at `first` and kept in birth order. Removing the dead and
 * replacing the oldest both depend on that order.
 */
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
    // Mixes the instance id into the seed, so that systems with equal settings do not all throw
    // the same pattern.
    rng ^= static_cast<uint32_t>(InstanceId() * 2654435761u);
    // Twice the cap leaves the live run space to travel: with a cap of 100 it can move 100 slots
    // along before MakeRoomAtEnd has to shift it back.
    pool.resize(2 * static_cast<size_t>(std::max(0, maxParticles)));
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { Registry().Add(this); }
void ParticleSystem::OnDisable() { Registry().Remove(this); }
const std::vector<ParticleSystem*>& ParticleSystem::All() { return Registry().Items(); }

void ParticleSystem::Play() { playing = true; }
void ParticleSystem::Stop() { playing = false; }
// Leaves `playing` alone, so a playing system goes on emitting, but without the fraction of a
// particle it had saved up.
void ParticleSystem::Clear() {
    liveCount = 0;
    Emptied();
    emitDebt = 0;
}

void ParticleSystem::MakeRoomAtEnd(size_t n) {
    if (first + liveCount + n <= pool.size()) return;
    if (first > 0) {
        // With 200 slots, first at 120, 70 live and 20 wanted, the end would be 210; moved to the
        // front, the run needs only 90. The target lies before the source, so the overlapping
        // forward move is fine.
        std::move(pool.begin() + static_cast<std::ptrdiff_t>(first), pool.begin() + static_cast<std::ptrdiff_t>(first + liveCount), pool.begin());
        first = 0;
        if (liveCount + n <= pool.size()) return;
    }
    // A cap raised after the start: the pool grows (the only time it allocates).
    pool.resize(std::max({2 * static_cast<size_t>(std::max(0, maxParticles)), 2 * pool.size() + 16, liveCount + n}));
}

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, and separate from the game's generator.
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    // The upper 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Spawn(float spread) {
    // A point on the base disc, heading out through the cone.
    const float a = NextRandom() * 6.2831853f;
    // The square root spreads the points evenly over the disc's area; without it they would crowd
    // the centre. A draw of 0.25 gives radius 0.5, and that inner circle holds a quarter of the
    // area.
    const float r = std::sqrt(NextRandom());
    const Vec2 disc(std::cos(a) * r, std::sin(a) * r);
    Vec3 pos(disc * shapeRadius, 0.0f);
    // `spread` is the tangent of the cone's angle: a point on the rim leaves at the full angle,
    // one at the centre straight along z.
    Vec3 dir = glm::normalize(Vec3(disc * spread, 1.0f));
    Particle p;
    // World particles take the transform once, at birth, so the object's later movement does not
    // drag them along.
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        pos = t.TransformPoint(pos);
        dir = t.TransformDirection(dir);
    }
    p.origin = pos;
    p.velocity = dir * startSpeed;
    p.birthTime = clock;
    p.lifetime = std::max(startLifetime, 1e-4f);
    p.size = startSize;
    p.color = startColor;
    const double death = clock + static_cast<double>(p.lifetime);
    // If one live particle dies at 5.0 and this one at 4.0, the dead no longer gather at the
    // front, and Advance has to search the whole run.
    if (liveCount > 0 && death < latestDeath) dieInBirthOrder = false;
    latestDeath = std::max(latestDeath, death);
    pool[first + liveCount++] = p;
}

void ParticleSystem::Emit(int count) {
    const int cap = std::max(0, maxParticles);
    if (replaceOldestWhenFull && count > 0) {
        // Particles stay in birth order, so the oldest lead the list: this frame's
        // births take the room of that many of them.
        const int births = std::min(count, cap);
        const int over = static_cast<int>(liveCount) + births - cap;
        if (over > 0) DropOldest(std::min(static_cast<size_t>(over), liveCount));
        count = births;
    }
    // Births past the cap are skipped; room for the rest is made once.
    count = std::min(count, cap - static_cast<int>(std::min(liveCount, static_cast<size_t>(cap))));
    if (count <= 0) return;
    MakeRoomAtEnd(static_cast<size_t>(count));
    // Stops at 89 degrees because the tangent grows without bound towards 90, a value the field's
    // range allows.
    const float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * Deg2Rad);
    for (int i = 0; i < count; ++i) Spawn(spread);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0 || (liveCount == 0 && !playing)) return; // off and empty: nothing to do
    // Comes before emission so that the dead free their places and new particles are born at the
    // updated clock. It also runs when stopped, letting the live ones finish.
    if (liveCount > 0) Advance(dt);
    if (!playing) return;
    emitDebt += std::max(0.0f, emissionRate) * dt;
    // The slack keeps float sums like 15 × 0.4 from falling just short of a whole particle.
    const int due = static_cast<int>(emitDebt + 1e-4f);
    // Keeps the fraction for later: a rate of 15 over 0.1 s owes 1.5, emits 1 and carries 0.5. The
    // floor at 0 absorbs the slack, as when 0.99995 counts as a whole particle.
    emitDebt = std::max(0.0f, emitDebt - static_cast<float>(due));
    Emit(due);
}

void ParticleSystem::Advance(float dt) {
    clock += static_cast<double>(dt);
    if (!dieInBirthOrder) {
        RemoveDeadAnywhere();
        return;
    }
    // While deaths follow birth order, the first particle still alive ends the search, since those
    // behind it die no earlier.
    size_t dead = 0;
    const Particle* const live = pool.data() + first;
    while (dead < liveCount && HasRunOut(live[dead])) ++dead;
    DropOldest(dead);
}

void ParticleSystem::RemoveDeadAnywhere() {
    Particle* const live = pool.data() + first;
    // remove_if keeps the survivors in sequence, so they are still in birth order for Emit.
    liveCount = static_cast<size_t>(std::remove_if(live, live + liveCount, [this](const Particle& p) { return HasRunOut(p); }) - live);
    if (liveCount == 0) {
        Emptied();
        return;
    }
    // Once the shorter-lived have gone, the rest may die in order again.
    dieInBirthOrder = true;
    // Restarts so that each particle is compared with the latest death among those before it:
    // deaths at 4, 6, 5 clear the flag at the third.
    latestDeath = 0;
    for (size_t i = 0; i < liveCount; ++i) {
        const double death = live[i].birthTime + static_cast<double>(live[i].lifetime);
        if (i > 0 && death < latestDeath) dieInBirthOrder = false;
        latestDeath = std::max(latestDeath, death);
    }
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime); }

Vec3 ParticleSystem::Gravity() const {
    // Gravity acts along world −y; in local space that is the world axis seen locally.
    const Vec3 g(0.0f, kGravity * gravityModifier, 0.0f);
    if (gravityModifier == 0 || simulationSpace == SimulationSpace::World) return g;
    return transform().InverseTransformDirection(g);
}

Vec3 ParticleSystem::Position(const Particle& p) const {
    const float t = Age(p);
    const Vec3 flown = p.origin + p.velocity * t;
    // The usual half g t squared: with a modifier of 1, two seconds add a fall of 19.62. Without
    // gravity the transform is not consulted.
    return gravityModifier == 0 ? flown : flown + Gravity() * (0.5f * t * t);
}

Vec3 ParticleSystem::Velocity(const Particle& p) const {
    return gravityModifier == 0 ? p.velocity : p.velocity + Gravity() * Age(p);
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    const Vec3 at = Position(p);
    // Local particles go through the transform as it is now, so they follow the object.
    return simulationSpace == SimulationSpace::World ? at : transform().TransformPoint(at);
}

Vec3 ParticleSystem::WorldVelocity(const Particle& p) const {
    const Vec3 v = Velocity(p);
    if (simulationSpace == SimulationSpace::World) return v;
    const Transform& t = transform();
    // Taking the object's position away again leaves out the translation, so the velocity gets the
    // same rotation and scale as the positions do.
    return t.TransformPoint(v) - t.position();
}

} // namespace sb
