#pragma once
#include <cstdint>

namespace sb {

// Layer numbers of eight fixed layer names, looked up once, at first use.
// A name that no layer bears gives -1.
class ObjectLayer {
public:
    static int32_t Default() { return Get().values[0]; }        // "Default"
    static int32_t IgnoreRayCast() { return Get().values[1]; }  // "Ignore Raycast"
    static int32_t Ragdoll() { return Get().values[2]; }        // "Ragdoll"
    static int32_t PhysicsDefault() { return Get().values[3]; } // "PhysicsDefault"
    static int32_t PhysicBody() { return Get().values[4]; }     // "PhysicBody"
    static int32_t PhysicsMetal() { return Get().values[5]; }   // "PhysicsMetal"
    static int32_t PhysicsWater() { return Get().values[6]; }   // "PhysicsWater"
    static int32_t Hat() { return Get().values[7]; }            // "Hat"

    // Looks the names up again (after the layer names were loaded anew).
    static void Reload();

    static constexpr int kCount = 8;
    struct Table {
        int32_t values[kCount];
    };
    // The layer names, in the order of the accessors above.
    static const char* const kNames[kCount];
    static const Table& Values() { return Get(); }

private:
    static Table& Get();
};

} // namespace sb
