#pragma once
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/look/Theme.h"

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

    // (level − 1) / levelsPerTheme, wrapping round `count` themes; levels below 1 count as 1.
    static int ThemeIndex(int levelNumber, int levelsPerTheme, int count);
    // Paints the theme of this level number; one log line and nothing else when there is no theme.
    void Apply(int levelNumber);
    const Theme* current() const { return applied.Get(); }

protected:
    void Start() override;

private:
    Ref<Theme> applied;
};

} // namespace sb
