/*
 * Looks up a theme's colours by role. Has tells a missing role from one stored as (0, 0, 0, 0),
 * which Color alone cannot.
 */
#include "game/look/Theme.h"

namespace sb {

SB_REGISTER(Theme, Asset)
void Theme::Bind(ClassBinder<Theme>& b) { b.Field<&Theme::colors>("colors", "Colour of each role, by name"); }

bool Theme::Has(std::string_view role) const { return FindColor(colors, role) != nullptr; }

Rgba Theme::Color(std::string_view role) const {
    const ColorProperty* c = FindColor(colors, role);
    return c ? c->value : Rgba{0, 0, 0, 0};
}

} // namespace sb
