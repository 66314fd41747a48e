/*
 * Ties the enum's values to the names that content uses for them.
 */
#include "game/flow/GameEventType.h"

#include "engine/reflect/EnumInfo.h"

namespace sb {

const EnumInfo& EnumInfoOf(GameEventType) {
    // Each new enum value needs its pair here to have a name. The table is built at the first call
    // and shared afterwards; the parameter only selects the overload.
    static const EnumInfo info = MakeEnumInfo<GameEventType>("GameEventType", {{"GameState", GameEventType::GameState},
                                                                               {"LevelState", GameEventType::LevelState},
                                                                               {"Test", GameEventType::Test},
                                                                               {"VictoryAnimation", GameEventType::VictoryAnimation},
                                                                               {"InputControl", GameEventType::InputControl},
                                                                               {"DangerState", GameEventType::DangerState}});
    return info;
}

} // namespace sb
