/*
 * Translates between keys and their script names through one table indexed by the key's value.
 */
#include "engine/input/Key.h"

#include <array>

namespace sb {
namespace {
// The order must follow Key's enumerators, because both lookups cast between index and key.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames{
    "none", "space", "escape", "return", "backspace", "tab", "left", "right", "up", "down", "p", "r"};
} // namespace

std::string_view KeyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : kNames[0];
}

Key KeyFromName(std::string_view name) {
    // Starts at 1, so "none" is not found.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return Key::None;
}

std::string_view KeyNameList() { return "space, escape, return, backspace, tab, left, right, up, down, p, r"; }

} // namespace sb
