#pragma once
#include <cstdint>

#include "game/util/ObjectLayer.h"

namespace sb {

// Single-bit masks 1 << (ObjectLayer value & 31) of the same eight layers,
// filled once at first use (which first fills ObjectLayer). A missing layer
// (-1) gives bit 31 alone, which reads negative.
class ObjectLayerMask {
public:
    static int32_t Default() { return Get().values[0]; }
    static int32_t IgnoreRayCast() { return Get().values[1]; }
    static int32_t Ragdoll() { return Get().values[2]; }
    static int32_t PhysicsDefault() { return Get().values[3]; }
    static int32_t PhysicBody() { return Get().values[4]; }
    static int32_t PhysicsMetal() { return Get().values[5]; }
    static int32_t PhysicsWater() { return Get().values[6]; }
    static int32_t Hat() { return Get().values[7]; }

    // Recomputes the masks from ObjectLayer's current values (call after ObjectLayer::Reload).
    static void Reload();

private:
    static ObjectLayer::Table& Get();
};

} // namespace sb
