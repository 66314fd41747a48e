#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"

namespace sb {

class Transform;

enum class AnimatedProperty { PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ, ScaleX, ScaleY, ScaleZ };
struct EnumInfo;
const EnumInfo& EnumInfoOf(AnimatedProperty);

// One keyed value of an animation: a local position, Euler angle (degrees) or
// scale component of the object at `path` (child names joined by '/', empty
// for the animator's own object), keyed by a curve over the clip's time. The
// curve gives the value itself, not an offset.
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::PositionX;
    Curve curve;
    static const std::vector<FieldInfo>& Fields();
};

// A named clip that a trigger starts. It runs `length` seconds of scaled time
// (0: up to its last key) and then holds its last values.
struct AnimationClip {
    std::string name;
    std::string trigger;
    float length = 0;
    std::vector<AnimationTrack> tracks;
    static const std::vector<FieldInfo>& Fields();
    float Duration() const;
};

// Plays authored clips on the object's tree when a named trigger is set (for
// example "Slice" on a target whose two halves fly apart). The clip is
// evaluated in the frame tick.
class Animator : public Component {
    SB_CLASS(Animator)
public:
    std::vector<AnimationClip> clips;
    float speed = 1;

    // Starts the first clip listening for that trigger, from its beginning. A
    // trigger no clip listens for writes one log line and changes nothing.
    void SetTrigger(const std::string& trigger);
    // Starts the clip of that name, from its beginning.
    void Play(std::string_view clipName);
    bool IsPlaying() const { return current >= 0 && !finished; }
    // The clip started last (null before any) and its time in seconds.
    const AnimationClip* CurrentClip() const;
    float ClipTime() const { return time; }

    // Advances the clip by dt seconds and writes its values (the frame tick calls this).
    void Advance(float dt);

protected:
    void Awake() override;
    void Update() override;

private:
    void StartClip(int clipIndex);
    void Evaluate();

    std::vector<Ref<Transform>> targets; // one per track of the current clip
    int current = -1;
    float time = 0;
    bool finished = false;
};

} // namespace sb
