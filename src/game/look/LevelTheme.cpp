/*
 * Paints the scene in the colours of one theme, chosen by level number, and tints part of it while
 * the carrier is in fever mode. Start calls Apply, which stores the theme in `applied`, zeroes
 * `fever` and writes the base colours. Update then moves `fever` toward 0 or 1 and has Tint
 * repaint the fog and the "horizon" materials. Tint works from the stored theme, so it does
 * nothing until an Apply has found one.
 */
#include "game/look/LevelTheme.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/World.h"
#include "game/flow/Level.h"

namespace sb {

const std::vector<FieldInfo>& ThemePaint::Fields() {
    static const std::vector<FieldInfo> fields = StructFields<ThemePaint>()
                                                     .Field<&ThemePaint::material>("material")
                                                     .Field<&ThemePaint::role>("role")
                                                     .Field<&ThemePaint::property>("property")
                                                     .Field<&ThemePaint::shade>("shade")
                                                     .fields;
    return fields;
}

SB_REGISTER(LevelTheme, Component)
void LevelTheme::Bind(ClassBinder<LevelTheme>& b) {
    b.Field<&LevelTheme::themes>("themes", "Chosen by level number, in order, then round again")
        .Field<&LevelTheme::levelsPerTheme>("levelsPerTheme")
        .Range(1, 1000)
        .Field<&LevelTheme::paints>("paints", "Material, the role whose colour it takes, and how")
        .Field<&LevelTheme::camera>("camera", "Its clear colour takes cameraRole")
        .Field<&LevelTheme::cameraRole>("cameraRole")
        .Field<&LevelTheme::bullet>("bullet", "Empty: the scene's carrier")
        .Field<&LevelTheme::feverRole>("feverRole")
        .Field<&LevelTheme::feverTint>("feverTint")
        .Range(0, 1)
        .Field<&LevelTheme::feverEaseSeconds>("feverEaseSeconds")
        .Range(0, 10)
        .Operation("Apply", &LevelTheme::Apply);
}

int LevelTheme::ThemeIndex(int levelNumber, int levelsPerTheme, int count) {
    if (count <= 0) return -1;
    // Integer division gives the block of levels. With 5 levels per theme and 3 themes, level 12
    // gives 11 / 5 = 2, the third theme, and level 16 gives 15 / 5 = 3, which wraps to 0.
    const int block = (std::max(levelNumber, 1) - 1) / std::max(levelsPerTheme, 1);
    return block % count;
}

void LevelTheme::Start() {
    if (!bullet) bullet = World::Current().FindObjectOfType<Bullet>();
    // Update never looks at the level number, so a later change of level shows only after another
    // call to Apply.
    Apply(Level{}.LevelNumber());
}

void LevelTheme::Update() {
    const Bullet* carrier = bullet.Get();
    const float target = carrier && carrier->onFeverMode ? 1.0f : 0.0f;
    // The exact float comparison holds because the min and max below land on the target itself;
    // once there, no repainting is done.
    if (fever == target) return;
    // Unscaled time keeps the ease at the same length in slow motion. At 0.3 s, a frame of 0.03 s
    // moves `fever` by 0.1; a duration of 0 jumps in one frame.
    const float step = feverEaseSeconds > 0 ? Time::unscaledDeltaTime / feverEaseSeconds : 1.0f;
    fever = fever < target ? std::min(target, fever + step) : std::max(target, fever - step);
    Tint(fever);
}

void LevelTheme::Tint(float amount) {
    const Theme* theme = applied.Get();
    if (!theme || !theme->Has(feverRole)) return;
    const Rgba to = theme->Color(feverRole);
    const float k = Clamp01(amount) * Clamp01(feverTint);
    auto lean = [&](const Rgba& from) {
        return Rgba{from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k, from.a};
    };
    // Leaning from the theme's colour, not from the current fog, keeps repeated calls from adding
    // up, and an amount of 0 gives the base colour back.
    if (theme->Has("fog")) RenderSettings::fogColor = lean(theme->Color("fog"));
    for (const ThemePaint& paint : paints)
        if (Material* m = paint.material.Get(); m && paint.role == "horizon" && theme->Has("horizon")) {
            const Rgba c = lean(theme->Color("horizon"));
            m->SetColor(paint.property, Rgba{c.r, c.g, c.b, m->GetColor(paint.property).a});
        }
}

void LevelTheme::Apply(int levelNumber) {
    const int index = ThemeIndex(levelNumber, levelsPerTheme, static_cast<int>(themes.size()));
    const Theme* theme = index >= 0 ? themes[static_cast<size_t>(index)].Get() : nullptr;
    if (!theme) {
        Log::Error("LevelTheme on \"" + gameObject().name + "\": no theme for level " + std::to_string(levelNumber));
        return;
    }
    // Set only after the null check, so a failed Apply leaves the earlier theme and its fever lean
    // in force.
    applied = themes[static_cast<size_t>(index)];
    fever = 0;
    for (const ThemePaint& paint : paints) {
        Material* m = paint.material.Get();
        if (!m || !theme->Has(paint.role)) continue;
        const Rgba c = theme->Color(paint.role);
        // With a channel at 0.5 and a shade of 0.2, the bottom gets 0.5 × 0.8 = 0.4 and the top
        // 0.5 + 0.5 × 0.2 = 0.6. Both keep the material's opacity.
        if (paint.shade > 0) {
            const float s = std::min(paint.shade, 1.0f);
            const float alpha = m->opacity();
            m->SetColor("_Color", Rgba{c.r * (1 - s), c.g * (1 - s), c.b * (1 - s), alpha});
            m->SetColor("_TopColor", Rgba{c.r + (1 - c.r) * s, c.g + (1 - c.g) * s, c.b + (1 - c.b) * s, alpha});
        } else {
            // A theme's colours are opaque; a see-through material keeps its own opacity.
            const Rgba old = m->GetColor(paint.property);
            m->SetColor(paint.property, Rgba{c.r, c.g, c.b, m->HasProperty(paint.property) ? old.a : c.a});
        }
    }
    if (theme->Has("fog")) RenderSettings::fogColor = theme->Color("fog");
    if (theme->Has("light")) RenderSettings::lightColor = theme->Color("light");
    if (theme->Has("ambient")) RenderSettings::ambientLight = theme->Color("ambient");
    if (Camera* cam = camera ? camera.Get() : Camera::main(); cam && theme->Has(cameraRole)) cam->backgroundColor = theme->Color(cameraRole);
}

} // namespace sb
