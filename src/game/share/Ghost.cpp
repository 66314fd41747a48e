#include "game/share/Ghost.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

namespace sb {

namespace {
std::vector<Vec3> track;
// Frames since the track was set: the track runs on across the scene loads of its run (a
// level moved on, a restart), as the run it was recorded from did.
int trackFrame = 0;
int framesShown = 0;
float maxDistance = 0;
std::vector<Vec3>* recording = nullptr;

// The carrier is looked up once a scene, not every frame: the ghost is to cost next to nothing.
const Shuriken* LeadBlade(Ref<Bullet>& carrier) {
    if (!carrier) carrier = World::Current().FindObjectOfType<Bullet>();
    const Bullet* c = carrier.Get();
    return c ? c->projectileScript() : nullptr;
}
} // namespace

SB_REGISTER(Ghost, Component)
void Ghost::Bind(ClassBinder<Ghost>& b) {
    b.Field<&Ghost::look>("look", "Shown while the ghost has a frame; empty: its own renderer")
        .Field<&Ghost::spinner>("spinner", "Turned about its up axis as a blade spins")
        .Field<&Ghost::trail>("trail", "Takes the tint of tintFrom's material")
        .Field<&Ghost::tintFrom>("tintFrom")
        .Field<&Ghost::trailOpacity>("trailOpacity")
        .Range(0, 1)
        .Field<&Ghost::rotationSpeedAtStop>("rotationSpeedAtStop", "Degrees a second")
        .Range(0, 100000)
        .Field<&Ghost::maxRotationSpeed>("maxRotationSpeed", "Degrees a second")
        .Range(0, 100000)
        .Field<&Ghost::spinPerSpeed>("spinPerSpeed", "Degrees a second per world unit a second")
        .Range(0, 100000)
        .Field<&Ghost::trackFrameTime>("trackFrameTime", "Seconds of its run between two positions of the track")
        .Range(0.001f, 1)
        .Field<&Ghost::frame>("frame")
        .ReadOnly()
        .Field<&Ghost::spinAngle>("spinAngle")
        .ReadOnly()
        .Field<&Ghost::spinRate>("spinRate")
        .ReadOnly();
}

void Ghost::SetTrack(const std::vector<Vec3>& t) {
    track = t;
    trackFrame = 0;
    framesShown = 0;
    maxDistance = 0;
}

const std::vector<Vec3>& Ghost::Track() { return track; }

void Ghost::RecordInto(std::vector<Vec3>* into) { recording = into; }

void Ghost::Show(bool shown) {
    if (GameObject* l = look.Get()) {
        if (l->activeSelf() != shown) l->SetActive(shown);
    } else if (MeshRenderer* r = gameObject().GetComponent<MeshRenderer>(); r && r->enabled() != shown) {
        r->SetEnabled(shown);
    }
}

void Ghost::Spin(size_t at) {
    const float step = std::max(trackFrameTime, 1e-6f);
    const float speed = at > 0 ? glm::length(track[at] - track[at - 1]) / step : 0.0f;
    spinRate = std::clamp(speed * spinPerSpeed, rotationSpeedAtStop, std::max(rotationSpeedAtStop, maxRotationSpeed));
    spinAngle = std::fmod(spinAngle + spinRate * step, 360.0f);
    if (GameObject* s = spinner.Get()) s->transform().SetLocalRotation(Euler(0.0f, spinAngle, 0.0f));
    // The tint is the theme's, painted on the material after the ghost was made.
    if (ParticleSystem* t = trail.Get(); t && tintFrom)
        if (const Material* m = tintFrom->sharedMaterial.Get()) {
            const Rgba c = m->GetColor(m->HasProperty("_TopColor") ? "_TopColor" : "_Color");
            t->startColor = Rgba{c.r, c.g, c.b, trailOpacity};
        }
}

void Ghost::Start() { Show(false); }

void Ghost::LateUpdate() {
    ++frame;
    if (recording) {
        const Shuriken* lead = LeadBlade(carrier);
        // Between a lost last blade and the next, the ghost stays where the last one was.
        recording->push_back(lead ? lead->transform().position() : recording->empty() ? Vec3(0.0f) : recording->back());
    }
    const size_t at = static_cast<size_t>(trackFrame++);
    if (at >= track.size()) {
        Show(false);
        return;
    }
    transform().SetPosition(track[at]);
    Show(true);
    Spin(at);
    ++framesShown;
    // How far this run's lead blade is from it: none at all when the run is its replay.
    if (const Shuriken* lead = LeadBlade(carrier)) maxDistance = std::max(maxDistance, glm::length(lead->transform().position() - track[at]));
}

void Ghost::WriteReport(World& world, const ReportWriter& write) {
    if (!world.FindObjectOfType<Ghost>() || track.empty()) return;
    write("ghost.trackFrames", static_cast<int>(track.size()));
    write("ghost.framesShown", framesShown);
    write("ghost.maxDistanceFromLeadBlade", maxDistance);
}

} // namespace sb
