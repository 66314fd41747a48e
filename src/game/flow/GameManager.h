#pragma once

namespace sb {

// The game manager's process-wide state, shared by direct reading and kept
// across scene reloads.
class GameManager {
public:
    // The fever gauge: the carrier adds to it as it travels and decays it while released.
    static inline float fever = 0.0f;
};

} // namespace sb
