#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Asset.h"

namespace sb {

// One look of the world: colours by role ("skyTop", "horizon", "fog", "ground",
// "track", "stripe", "scenery", "obstacle1".."obstacle3", "accent", ...). A
// LevelTheme paints the materials that take each role.
class Theme : public Asset {
    SB_CLASS(Theme)
public:
    std::vector<ColorProperty> colors;

    bool Has(std::string_view role) const;
    // The role's colour; (0, 0, 0, 0) when the theme has none of that name.
    Rgba Color(std::string_view role) const;
};

} // namespace sb
