#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "game/projectile/Bullet.h"
#include "game/util/ReportSections.h"

namespace sb {

// The other run's lead blade, drawn where it was, frame by frame: a translucent
// blade that follows a track of positions recorded by replaying that run before
// play starts. A frame of play then costs one look-up and one move, not a second
// world. Its look (`look`) shows only while a track is set and has a frame left.
// It spins as a real blade does, from its own speed along the track:
//   spin = clamp(speed × spinPerSpeed, rotationSpeedAtStop, maxRotationSpeed) degrees a second,
// speed = |track[i] − track[i − 1]| / trackFrameTime, and the angle steps by spin ×
// trackFrameTime a frame (one frame of the track is that long in its run).
class Ghost : public Component {
    SB_CLASS(Ghost)
public:
    // The track to follow from the next frame on (positions after each frame of its run,
    // counted across scene loads); empty: no ghost.
    static void SetTrack(const std::vector<Vec3>& track);
    static const std::vector<Vec3>& Track();
    // While set, every frame's lead blade position is appended to `into`, at the
    // point of the frame where a ghost is placed (a run recorded to be a ghost); null ends it.
    static void RecordInto(std::vector<Vec3>* into);
    // The ghost's section of the headless report: frames shown and its largest
    // distance from this run's own lead blade (0 when the run is the one it replays).
    static void WriteReport(World& world, const ReportWriter& write);

    // What is shown while the ghost has a frame (a child: the blade, its glow, its trail);
    // empty: the ghost's own renderer is shown.
    Ref<GameObject> look;
    // What turns with its spin about its up axis (the blade and its glow); empty: nothing.
    Ref<GameObject> spinner;
    // A trail it leaves in the world, in the tint of `tintFrom`'s material at trailOpacity.
    Ref<ParticleSystem> trail;
    Ref<MeshRenderer> tintFrom;
    float trailOpacity = 0.3f;
    float rotationSpeedAtStop = 240; // degrees a second, as the real blade's
    float maxRotationSpeed = 1440;
    float spinPerSpeed = 50;         // degrees a second per world unit a second
    float trackFrameTime = 1.0f / 60.0f;

    // Frames since the scene began.
    int frame = 0;
    // The spin's angle now, degrees in [0, 360), and its rate in the last frame shown.
    float spinAngle = 0;
    float spinRate = 0;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Show(bool shown);
    void Spin(size_t at);

    Ref<Bullet> carrier;
};

} // namespace sb
