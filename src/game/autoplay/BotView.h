#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace sb {

class World;

// What the automatic player sees of the game each frame: only what the screen
// shows a player. The carrier's progress and speed as they appear on screen,
// the lead blade and where it rests, the obstacles ahead (their drawn boxes and
// how fast they move), the target, and the buttons that can be tapped.
struct BotView {
    struct Obstacle {
        Bounds box;            // world box of what is drawn
        Vec3 velocity{0.0f};   // as seen over the last frame; zero when first seen
        const void* id = nullptr; // the same thing from frame to frame
    };
    struct Button {
        std::string name;  // the button's own name and its label, lower case
        Vec2 viewport{0.0f}; // its centre, 0..1 across the screen, y up
    };

    double time = 0;       // scaled seconds: the game's own clock, slow motion included
    double realTime = 0;   // real seconds, for the screens (which may stop the game's clock)
    bool playing = false;  // a carrier with blades left, driven by the finger
    float speed = 0;       // along the track, units per second, as seen
    Vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0}; // the carrier's axes
    Bounds blade;          // the lead blade's drawn box now
    Vec3 bladeRest{0.0f};  // where its centre sits when no swipe moves it
    bool bladeMovingSideways = false, bladeMovingUpDown = false; // it is out on a swipe
    std::vector<Obstacle> obstacles; // ahead and not yet passed, nearest first
    bool hasTarget = false;
    Vec3 target{0.0f};
    std::vector<Button> buttons; // shown, usable and on top where they are drawn

    BotView();
    // Looks at the world as the screen shows it. Lists are reused from frame to frame.
    void Look(World& world);

    // How far ahead the player looks, in world units (well inside the fog).
    static constexpr float kHorizon = 150.0f;

private:
    std::vector<Obstacle> lastObstacles;
    double lastTime = -1;     // of the last look that saw the carrier
    double lastLookTime = -1;
    float lastProgress = 0;
};

} // namespace sb
