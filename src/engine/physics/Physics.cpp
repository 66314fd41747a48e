/*
 * Forwards layer switches to Layers, and overlap queries and syncs to whichever PhysicsWorld is
 * current, looked up on each call so that no pointer to a world is kept here.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"

namespace sb {

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) { Layers::IgnoreLayerCollision(layerA, layerB, ignore); }

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return Layers::GetIgnoreLayerCollision(layerA, layerB); }

std::vector<Collider*> Physics::OverlapCapsule(Vec3 point0, Vec3 point1, float radius, uint32_t layerMask,
                                               QueryTriggerInteraction triggers) {
    std::vector<Collider*> results;
    OverlapCapsuleNonAlloc(point0, point1, radius, results, layerMask, triggers);
    return results;
}

int Physics::OverlapCapsuleNonAlloc(Vec3 point0, Vec3 point1, float radius, std::vector<Collider*>& results,
                                    uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the world check, so a caller reusing its vector finds it empty, not holding
    // the last query's colliders, when there is no world.
    results.clear();
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        Log::Error("Physics.OverlapCapsule: there is no physics world");
        return 0;
    }
    // Only UseGlobal reads the setting, at the time of the call: with queriesHitTriggers false,
    // Collide still gives true.
    bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                      : triggers == QueryTriggerInteraction::Collide;
    return world->OverlapCapsule(point0, point1, radius, layerMask, hitTriggers, results);
}

void Physics::SyncTransforms() {
    // Without a world this does nothing and, unlike the query, logs no error.
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SyncTransforms();
}

} // namespace sb
