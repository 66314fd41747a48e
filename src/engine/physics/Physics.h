#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace sb {

class Collider;

enum class QueryTriggerInteraction : uint8_t {
    UseGlobal, // Physics::queriesHitTriggers decides
    Ignore,
    Collide,
};

// Process-wide physics settings and the queries against the current physics world.
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

    // Applied each physics step to bodies that use gravity.
    static inline Vec3 gravity{0.0f, -9.81f, 0.0f};
    static inline bool queriesHitTriggers = true;

    // The layer-pair contact switch (Layers); takes effect at the next physics step,
    // pairs already touching included.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Colliders touching or inside the capsule from point0 to point1 with the given
    // radius, on the layers of layerMask (bit n for layer n), each once. Transform
    // changes since the last physics step are taken into account.
    static std::vector<Collider*> OverlapCapsule(Vec3 point0, Vec3 point1, float radius, uint32_t layerMask = AllLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into `results` (cleared first); returns the count.
    static int OverlapCapsuleNonAlloc(Vec3 point0, Vec3 point1, float radius, std::vector<Collider*>& results,
                                      uint32_t layerMask = AllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Pushes transform changes to the physics engine now (queries do it themselves).
    static void SyncTransforms();
};

} // namespace sb
