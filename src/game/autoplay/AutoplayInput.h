#pragma once
#include <utility>

#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/BotView.h"

namespace sb {

class EventInput;
class World;

// The automatic player as an input source: before each frame it looks at the
// world as the last frame showed it, decides where its finger is, and pushes
// the press, moves and release that get it there into the input system, the
// same events a finger on the window makes.
class AutoplayInput {
public:
    AutoplayInput(AutoPlayer player, EventInput& input) : player(std::move(player)), input(input) {}

    void BeforeFrame(World& world);

    const AutoPlayer& Player() const { return player; }
    const BotView& View() const { return view; }

private:
    BotView view;
    AutoPlayer player;
    EventInput& input;
    Finger sent; // the finger as the input system has it
};

} // namespace sb
