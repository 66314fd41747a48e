/*
 * Supplies the reflection data that pairs each ease constant with its name.
 */
#include "game/generation/EaseType.h"

namespace sb {

const EnumInfo& EnumInfoOf(EaseType) {
    // Built on the first call and shared by later ones; it has to be static because the function
    // returns a reference to it. A constant added to the enum needs an entry here as well.
    static const EnumInfo info = MakeEnumInfo<EaseType>(
        "EaseType", {{"EaseBounce", EaseType::EaseBounce},
                     {"EaseIn", EaseType::EaseIn},
                     {"EaseInBack", EaseType::EaseInBack},
                     {"EaseInOut", EaseType::EaseInOut},
                     {"EaseInOutBack", EaseType::EaseInOutBack},
                     {"EaseInOutStrong", EaseType::EaseInOutStrong},
                     {"EaseInStrong", EaseType::EaseInStrong},
                     {"EaseLinear", EaseType::EaseLinear},
                     {"EaseOut", EaseType::EaseOut},
                     {"EaseOutBack", EaseType::EaseOutBack},
                     {"EaseOutStrong", EaseType::EaseOutStrong},
                     {"EaseSpring", EaseType::EaseSpring},
                     {"EaseWobble", EaseType::EaseWobble}});
    return info;
}

} // namespace sb
