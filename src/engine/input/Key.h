#pragma once
#include <string_view>

namespace sb {

// The keys the game and the tools look at.
enum class Key { None, Space, Escape, Return, Backspace, Tab, Left, Right, Up, Down, P, R, Count };

// Script and log name of a key ("space", "escape", "left", ...).
std::string_view KeyName(Key key);
// Key::None when the name is not one of KeyName's.
Key KeyFromName(std::string_view name);
// Every name KeyFromName accepts, comma separated (for error lines).
std::string_view KeyNameList();

} // namespace sb
