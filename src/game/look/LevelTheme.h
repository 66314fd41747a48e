#pragma once
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/look/Theme.h"
#include "game/projectile/Bullet.h"

namespace sb {

// Which material takes which role of the theme. With `shade` above 0 the role's
// colour becomes a gradient on the mesh, darker at its bottom (_Color, × (1 −
// shade)) and lighter at its top (_TopColor, toward white by `shade`), so box
// edges read against the track; else only `property` is set.
struct ThemePaint {
    Ref<Material> material;
    std::string role;
    std::string property = "_Color";
    float shade = 0;
    static const std::vector<FieldInfo>& Fields();
};

// Paints the world in the theme of the stored level: themes[ThemeIndex(level)]
// colours the listed materials, the scene's fog ("fog"), key light ("light")
// and fill ("ambient"), and the camera's clear colour (cameraRole). Applied at the first run, after the level data is loaded.
class LevelTheme : public Component {
    SB_CLASS(LevelTheme)
public:
    std::vector<Ref<Theme>> themes;
    int levelsPerTheme = 5; // levels 1..5 take the first theme, 6..10 the second, ...
    std::vector<ThemePaint> paints;
    Ref<Camera> camera; // empty: the main camera
    // The role the camera clears to: the sky's top, so a wide field of view past the sky backdrop shows sky.
    std::string cameraRole = "skyTop";
    // While the carrier is in fever the fog and the materials painted "horizon"
    // lean toward the theme's feverRole colour by feverTint, easing in and out over feverEaseSeconds.
    Ref<Bullet> bullet; // empty: the scene's carrier
    std::string feverRole = "accent";
    float feverTint = 0.4f;
    float feverEaseSeconds = 0.3f;

    // (level − 1) / levelsPerTheme, wrapping round `count` themes; levels below 1 count as 1.
    static int ThemeIndex(int levelNumber, int levelsPerTheme, int count);
    // Paints the theme of this level number; one log line and nothing else when there is no theme.
    void Apply(int levelNumber);
    const Theme* current() const { return applied.Get(); }
    // How far fever leans the colours now, 0..1 (times feverTint).
    float feverAmount() const { return fever; }

protected:
    void Start() override;
    void Update() override;

private:
    void Tint(float amount);

    Ref<Theme> applied;
    float fever = 0;
};

} // namespace sb
