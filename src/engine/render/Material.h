#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Asset.h"

namespace sb {

// One named colour of a material ("_Color", "_TopColor", ...).
struct ColorProperty {
    std::string name;
    Rgba value{1, 1, 1, 1};
    static const std::vector<FieldInfo>& Fields();
    bool operator==(const ColorProperty&) const = default;
};

// The colour of that name in the list, or null.
const ColorProperty* FindColor(const std::vector<ColorProperty>& colors, std::string_view name);

// How a surface looks: named colours and whether it is lit. "_Color" is the
// main colour; with a "_TopColor" the surface blends from "_Color" at the
// mesh's bottom to "_TopColor" at its top, and the top colour's alpha is the
// opacity (else "_Color"'s is). A material whose opacity is below 1, or that is
// marked transparent or soft-edged, draws after the opaque ones, back to front.
class Material : public Asset {
    SB_CLASS(Material)
public:
    std::vector<ColorProperty> colors{{"_Color", Rgba{1, 1, 1, 1}}};
    bool transparent = false;
    bool lit = true;
    // False: the scene's fog leaves it alone (a sky backdrop beyond the fog's end).
    bool fogged = true;
    // Opacity falls linearly from the mesh's centre (full) to a radius of 0.5
    // in its x-z plane (none): a soft blob shadow from one disc.
    bool softEdge = false;
    // Drawn after the other opaque surfaces: a big surface that they mostly hide
    // (the ground under the track, the sky) then shades only the pixels that show.
    // Depth still decides what is in front, so the picture is the same.
    bool background = false;

    bool HasProperty(std::string_view property) const;
    // The named colour; (0, 0, 0, 0) when the material has none of that name.
    Rgba GetColor(std::string_view property) const;
    // Sets the named colour, adding the property when it is missing.
    void SetColor(std::string_view property, const Rgba& value);
    Rgba color() const { return GetColor("_Color"); }
    void SetMainColor(const Rgba& value) { SetColor("_Color", value); }

    float opacity() const;
    bool DrawsTransparent() const { return transparent || softEdge || opacity() < 0.999f; }

    // A copy with every field, named after this one.
    void CopyTo(Material& other) const;
};

} // namespace sb
