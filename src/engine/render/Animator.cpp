/*
 * Plays keyed clips by writing curve values straight into local transforms. SetTrigger and Play
 * look a clip up by its text and pass its index to StartClip, which rewinds the time and resolves
 * track paths into targets. Update then feeds the frame time to Advance, which moves the clip time
 * and has Evaluate sample the curves at it. The targets list runs parallel to the current clip's
 * tracks, so StartClip has to be run again after tracks are added, removed or reordered.
 */
#include "engine/render/Animator.h"

#include "engine/reflect/EnumInfo.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sb {

const EnumInfo& EnumInfoOf(AnimatedProperty) {
    // These names are the form the property takes in authored JSON, so renaming one breaks content
    // that uses it.
    static const EnumInfo info = MakeEnumInfo<AnimatedProperty>("AnimatedProperty", {
                                                    {"PositionX", AnimatedProperty::PositionX},
                                                    {"PositionY", AnimatedProperty::PositionY},
                                                    {"PositionZ", AnimatedProperty::PositionZ},
                                                    {"RotationX", AnimatedProperty::RotationX},
                                                    {"RotationY", AnimatedProperty::RotationY},
                                                    {"RotationZ", AnimatedProperty::RotationZ},
                                                    {"ScaleX", AnimatedProperty::ScaleX},
                                                    {"ScaleY", AnimatedProperty::ScaleY},
                                                    {"ScaleZ", AnimatedProperty::ScaleZ}});
    return info;
}

namespace {
// Descends one child name per pass. For "Arm/Hand" it finds "Arm", moves start to 4, then finds
// "Hand" below it. Empty segments are skipped, so "Arm//Hand" gives the same object and an empty
// path gives root. A name that is not found makes t null, which ends the loop.
Transform* Resolve(Transform& root, std::string_view path) {
    Transform* t = &root;
    size_t start = 0;
    while (t && start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) t = t->Find(path.substr(start, slash - start));
        start = slash + 1;
    }
    return t;
}
} // namespace

const std::vector<FieldInfo>& AnimationTrack::Fields() {
    static const std::vector<FieldInfo> fields = StructFields<AnimationTrack>()
                                                     .Field<&AnimationTrack::path>("path")
                                                     .Field<&AnimationTrack::property>("property")
                                                     .Field<&AnimationTrack::curve>("curve")
                                                     .fields;
    return fields;
}

const std::vector<FieldInfo>& AnimationClip::Fields() {
    static const std::vector<FieldInfo> fields = StructFields<AnimationClip>()
                                                     .Field<&AnimationClip::name>("name")
                                                     .Field<&AnimationClip::trigger>("trigger")
                                                     .Field<&AnimationClip::length>("length")
                                                     .Range(0, 1000)
                                                     .Field<&AnimationClip::tracks>("tracks")
                                                     .fields;
    return fields;
}

float AnimationClip::Duration() const {
    // An authored length wins even when keys lie beyond it. Otherwise the latest last key counts:
    // tracks ending at 0.5 and 1.2 give 1.2. This takes each curve's keys to be in time order.
    // Without keys the result is 0.
    if (length > 0) return length;
    float last = 0;
    for (const auto& t : tracks)
        if (!t.curve.keys.empty()) last = std::max(last, t.curve.keys.back().time);
    return last;
}

SB_REGISTER(Animator, Component)
void Animator::Bind(ClassBinder<Animator>& b) {
    // The playback state (current, time, finished, targets) is not bound, so it stays out of
    // authored content.
    b.Field<&Animator::clips>("clips")
        .Field<&Animator::speed>("speed")
        .Operation("SetTrigger", &Animator::SetTrigger);
}

// The search stops at the first match, so a later clip with the same trigger can be reached only
// through Play. Setting the trigger of the clip that is already running restarts it.
void Animator::SetTrigger(const std::string& trigger) {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].trigger == trigger) {
            StartClip(static_cast<int>(i));
            return;
        }
    Log::Error("Animator on \"" + gameObject().name + "\" has no clip for the trigger \"" + trigger + "\"");
}

void Animator::Play(std::string_view clipName) {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) {
            StartClip(static_cast<int>(i));
            return;
        }
    Log::Error("Animator on \"" + gameObject().name + "\" has no clip \"" + std::string(clipName) + "\"");
}

const AnimationClip* Animator::CurrentClip() const {
    // The pointer leads into clips, so it must not be kept across a change to that vector.
    return current >= 0 && current < static_cast<int>(clips.size()) ? &clips[static_cast<size_t>(current)] : nullptr;
}

// The index must be valid for clips; both callers pass one from their own search. No pose is
// written here: the first values appear with the next Advance, already dt into the clip.
void Animator::StartClip(int clipIndex) {
    current = clipIndex;
    time = 0;
    finished = false;
    const AnimationClip& clip = clips[static_cast<size_t>(clipIndex)];
    targets.clear();
    for (const AnimationTrack& track : clip.tracks) {
        Transform* t = Resolve(transform(), track.path);
        if (!t) Log::Error("Animator on \"" + gameObject().name + "\": clip \"" + clip.name + "\" has no object at \"" + track.path + "\"");
        // A null is stored as well, because Evaluate pairs targets[i] with tracks[i]; leaving it
        // out would shift the later tracks onto wrong objects.
        targets.emplace_back(t);
    }
}

void Animator::Evaluate() {
    const AnimationClip* clip = CurrentClip();
    if (!clip) return;
    for (size_t i = 0; i < clip->tracks.size() && i < targets.size(); ++i) {
        Transform* t = targets[i].Get();
        if (!t) continue;
        const AnimationTrack& track = clip->tracks[i];
        const float v = track.curve.Evaluate(time);
        // Relies on the enumerators being declared in threes, X, Y, Z per kind. RotationY is 4, so
        // 4 / 3 = 1 picks rotation and 4 % 3 = 1 picks the y axis.
        const int axis = static_cast<int>(track.property) % 3;
        switch (static_cast<int>(track.property) / 3) {
        case 0: {
            // Read, change one axis, write back: the other two axes keep what earlier tracks or
            // other code gave them.
            Vec3 p = t->localPosition();
            p[axis] = v;
            t->SetLocalPosition(p);
            break;
        }
        case 1: {
            // All angles of one object are set together: reading angles back
            // between tracks could pick another, equivalent triple.
            bool seen = false;
            for (size_t j = 0; j < i && !seen; ++j) seen = targets[j].Get() == t && static_cast<int>(clip->tracks[j].property) / 3 == 1;
            // An earlier rotation track of this object has already written all its angles. The
            // break leaves the switch, and the loop goes on to the next track.
            if (seen) break;
            Vec3 e = t->localEulerAngles();
            // Starting at i is enough, since no earlier track rotates this object. With tracks for
            // RotationX and RotationZ, the first sets both and keeps y as read; the second is then
            // skipped. If two tracks drive the same axis, the later one wins.
            for (size_t j = i; j < clip->tracks.size() && j < targets.size(); ++j) {
                const auto p = static_cast<int>(clip->tracks[j].property);
                if (targets[j].Get() == t && p / 3 == 1) e[p % 3] = clip->tracks[j].curve.Evaluate(time);
            }
            t->SetLocalEulerAngles(e);
            break;
        }
        default: {
            Vec3 s = t->localScale();
            s[axis] = v;
            t->SetLocalScale(s);
            break;
        }
        }
    }
}

void Animator::Advance(float dt) {
    if (!IsPlaying()) return;
    const float duration = CurrentClip()->Duration();
    time += dt * speed;
    // Clamping makes the last sample fall exactly on the end: 0.98 plus a step of 0.05 in a clip
    // of 1 second gives 1, not 1.03. Evaluate does not look at finished, so this final pose is
    // still written; later calls return early and leave it in place.
    if (time >= duration) {
        time = duration;
        finished = true;
    }
    Evaluate();
}

void Animator::Awake() {
    // Room for the clip with the most tracks lets StartClip refill targets without allocating, as
    // clear keeps the capacity.
    size_t most = 0;
    for (const auto& c : clips) most = std::max(most, c.tracks.size());
    targets.reserve(most);
}

void Animator::Update() { Advance(Time::deltaTime); }

} // namespace sb
