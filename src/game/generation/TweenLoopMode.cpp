/*
 * Supplies the shared table pairing each TweenLoopMode value with its text name, built once.
 */
#include "game/generation/TweenLoopMode.h"

namespace sb {

const EnumInfo& EnumInfoOf(TweenLoopMode) {
    static const EnumInfo info = MakeEnumInfo<TweenLoopMode>(
        "TweenLoopMode", {{"None", TweenLoopMode::None}, {"Loop", TweenLoopMode::Loop}, {"PingPong", TweenLoopMode::PingPong}});
    return info;
}

} // namespace sb
