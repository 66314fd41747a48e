/*
 * Binds a component's fog and light fields to string names and copies their values into the global
 * RenderSettings. The copy goes one way, so a field changed later reaches the globals only at the
 * next Apply.
 */
#include "engine/render/SceneRenderSettings.h"

#include "engine/render/RenderSettings.h"

namespace sb {

SB_REGISTER(SceneRenderSettings, Component)
void SceneRenderSettings::Bind(ClassBinder<SceneRenderSettings>& b) {
    b.Field<&SceneRenderSettings::fog>("fog")
        .Field<&SceneRenderSettings::fogColor>("fogColor")
        .Field<&SceneRenderSettings::fogStartDistance>("fogStartDistance")
        .Field<&SceneRenderSettings::fogEndDistance>("fogEndDistance")
        .Field<&SceneRenderSettings::ambientLight>("ambientLight")
        .Field<&SceneRenderSettings::lightColor>("lightColor")
        .Field<&SceneRenderSettings::lightDirection>("lightDirection");
}

// Overwrites all seven globals, so among several such components the last one applied wins.
void SceneRenderSettings::Apply() const {
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::lightColor = lightColor;
    RenderSettings::lightDirection = lightDirection;
}

} // namespace sb
