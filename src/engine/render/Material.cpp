/*
 * Keeps a material's colours in a short list that is searched from the front by exact name, so the
 * first match wins in reads and writes alike. SetColor appends when nothing matches, which can
 * move the list and invalidate a pointer that FindColor gave out before.
 */
#include "engine/render/Material.h"

namespace sb {

const std::vector<FieldInfo>& ColorProperty::Fields() {
    static const std::vector<FieldInfo> fields =
        StructFields<ColorProperty>().Field<&ColorProperty::name>("name").Field<&ColorProperty::value>("value").fields;
    return fields;
}

SB_REGISTER(Material, Asset)
void Material::Bind(ClassBinder<Material>& b) {
    b.Field<&Material::colors>("colors").Field<&Material::transparent>("transparent").Field<&Material::lit>("lit").Field<&Material::fogged>("fogged").Field<&Material::softEdge>("softEdge").Field<&Material::background>("background");
}

const ColorProperty* FindColor(const std::vector<ColorProperty>& colors, std::string_view name) {
    for (const auto& c : colors)
        if (c.name == name) return &c;
    return nullptr;
}

bool Material::HasProperty(std::string_view property) const { return FindColor(colors, property) != nullptr; }

Rgba Material::GetColor(std::string_view property) const {
    const ColorProperty* c = FindColor(colors, property);
    // A caller that must tell a missing colour from one stored as all zeros has to ask
    // HasProperty.
    return c ? c->value : Rgba{0, 0, 0, 0};
}

void Material::SetColor(std::string_view property, const Rgba& value) {
    for (auto& c : colors)
        if (c.name == property) {
            c.value = value;
            return;
        }
    colors.push_back({std::string(property), value});
}

// The top colour's alpha wins. With neither colour present this is GetColor's zero alpha, so
// DrawsTransparent answers true.
float Material::opacity() const {
    for (const auto& c : colors)
        if (c.name == "_TopColor") return c.value.a;
    return color().a;
}

void Material::CopyTo(Material& other) const {
    CopyFields(*StaticClass(), *this, other);
    other.name = name;
}

} // namespace sb
