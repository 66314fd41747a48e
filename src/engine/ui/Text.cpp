/*
 * Gives the text anchors their name table and registers the text label with its bound fields. The
 * names are paired with the enum's values explicitly, so the table's order does not matter, unlike
 * the order of the enum itself, from which the drawing code works out row and column.
 */
#include "engine/ui/Text.h"

#include "engine/reflect/EnumInfo.h"

namespace sb {

const EnumInfo& EnumInfoOf(TextAnchor) {
    // Built once, on the first call, and shared by later ones.
    static const EnumInfo info = MakeEnumInfo<TextAnchor>("TextAnchor", {
                                                    {"UpperLeft", TextAnchor::UpperLeft},
                                                    {"UpperCenter", TextAnchor::UpperCenter},
                                                    {"UpperRight", TextAnchor::UpperRight},
                                                    {"MiddleLeft", TextAnchor::MiddleLeft},
                                                    {"MiddleCenter", TextAnchor::MiddleCenter},
                                                    {"MiddleRight", TextAnchor::MiddleRight},
                                                    {"LowerLeft", TextAnchor::LowerLeft},
                                                    {"LowerCenter", TextAnchor::LowerCenter},
                                                    {"LowerRight", TextAnchor::LowerRight}});
    return info;
}


SB_REGISTER(Text, Graphic)
void Text::Bind(ClassBinder<Text>& b) {
    // fontSize is bound from 1 up, while the drawing code skips text whose size is zero or less.
    b.Field<&Text::text>("text").Field<&Text::fontSize>("fontSize").Range(1, 1000).Field<&Text::alignment>("alignment")
        .Field<&Text::shadowColor>("shadowColor")
        .Field<&Text::shadowOffset>("shadowOffset")
        .Field<&Text::plateColor>("plateColor", "A rounded plate behind the text")
        .Field<&Text::plateCornerRadius>("plateCornerRadius")
        .Range(0, 10000);
}

} // namespace sb
