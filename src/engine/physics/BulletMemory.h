#pragma once
#include <cstddef>

namespace sb {

// Bullet's allocations (its aligned allocator: pair arrays, broadphase nodes, compound
// pair algorithms, manifolds past the collision configuration's pools) drawn from
// size-class pools that keep what is freed for the next request, so steady play asks
// the system for nothing. Installed before Bullet allocates anything, for the whole
// process; memory handed to the pools stays with them.
class BulletMemory {
public:
    // Installs the pools if static initialisation has not (it has, in any program
    // that links this file: the physics world calls this to make sure it does).
    static void Install();
    // Bullet's requests so far, and how many of them reached the system's allocator.
    static std::size_t Requests();
    static std::size_t SystemAllocations();
};

} // namespace sb
