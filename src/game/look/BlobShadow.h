#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sb {

// A soft round shadow on the ground under its parent: every late tick the
// object (a disc with a soft-edged dark material) is put straight below the
// parent at groundHeight, lying flat whatever the parent's turn, and shrinks as
// the parent rises: scale = size × max(minScale, 1 − height / fadeHeight),
// height the parent's world y above the ground. Depth reads at a glance.
// A shadow last placed wholly behind the main camera (a passed obstacle) is left
// where it is, and looked at again every few frames in case its parent came back.
// A shadow whose values and chain of transforms (itself and every parent up to the
// root) are as they were when it was last placed is left as it is, and one whose parent
// only slid across the ground keeps its local values: placing it again would set the
// same numbers.
class Transform;

class BlobShadow : public Component {
    SB_CLASS(BlobShadow)
public:
    float groundHeight = 0.08f; // world y of the shadow, just over the track's markings
    Vec2 size{1.5f, 1.5f};      // footprint on the ground at height 0 (x, z)
    float fadeHeight = 8;       // height at which it has shrunk to minScale
    float minScale = 0.35f;
    // True: size is in the parent's units, so a smaller parent (a spare blade) casts a smaller shadow.
    bool scaleWithParent = false;

    // The scale factor for a parent at this height above the ground.
    float ScaleAt(float height) const;

protected:
    void LateUpdate() override;
    void OnEnable() override { placed = false; } // where it was says nothing after a pause

private:
    // The values the placement reads besides the chain's transforms.
    struct Settings {
        float groundHeight, fadeHeight, minScale;
        Vec2 size;
        bool scaleWithParent;
        bool operator==(const Settings&) const = default;
    };
    Settings CurrentSettings() const { return {groundHeight, fadeHeight, minScale, size, scaleWithParent}; }
    // Whether a transform from this one up to the root has a stamp above this one.
    static bool ChangedSince(const Transform* from, uint64_t stamp);
    struct Pose {
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1.0f};
    };
    // What the local values are worked out from: the parent's world height, turn and scale.
    struct Reading {
        float height;
        Quat turn;
        Vec3 scale;
    };

    bool placed = false;
    uint64_t placedStamp = 0; // Transform::LatestStamp() just after it was last placed or checked
    Settings placedWith{};
    Reading placedFrom{};
    Pose grandPose; // the world pose of the parent's parent then
    const Transform* grandOf = nullptr; // that parent's parent
    Vec3 placedAt{0.0f};   // world centre of the footprint when last placed
    float placedReach = 0; // half the footprint's larger side then
};

} // namespace sb
