#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/projectile/Bullet.h"
#include "game/util/ReportSections.h"

namespace sb {

// The other run's lead blade, drawn where it was, frame by frame: a translucent
// blade that follows a track of positions recorded by replaying that run before
// play starts. A frame of play then costs one look-up and one move, not a second
// world. Its renderer shows only while a track is set and has a frame left.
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

    // Frames since the scene began.
    int frame = 0;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Show(bool shown);

    Ref<Bullet> carrier;
};

} // namespace sb
