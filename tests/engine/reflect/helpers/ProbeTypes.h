#pragma once
// Bound types for tests: a component with a field of every authorable kind, a
// record, an enumeration and a data asset.
#include <string>
#include <vector>

#include "engine/reflect/ClassDB.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace sb::test {

enum class Mood { Calm = 0, Angry = 3 };
const EnumInfo& EnumInfoOf(Mood);

struct Waypoint {
    Vec3 position{0.0f};
    float wait = 0; // range 0..5
    Ref<GameObject> marker;
    static const std::vector<FieldInfo>& Fields();
};

class ProbeAsset : public Asset {
    SB_CLASS(ProbeAsset)
public:
    int value = 0;
    Ref<ProbeAsset> next;
    Ref<GameObject> prefab;
};

class Probe : public Component {
    SB_CLASS(Probe)
public:
    bool flag = false;
    int count = 3; // range 0..10
    uint32_t mask = 0;
    float speed = 1.5f; // range 0..100
    double precise = 0;
    std::string label;
    Vec2 v2{0.0f};
    Vec3 v3{0.0f};
    Vec4 v4{0.0f};
    Quat rot{1, 0, 0, 0};
    Rgba tint;
    Curve curve;
    Mood mood = Mood::Calm;
    Ref<GameObject> other;
    Ref<Transform> pivot;
    Ref<Probe> peer;
    Ref<ProbeAsset> asset;
    std::vector<int> numbers; // each in range 0..9
    std::vector<Waypoint> path;

    int secret = 0; // bound with Private(): authored, cloned, but not copied by CopyComponent
    int hidden = 7; // not bound

    // "name:peerCount" per creation hook, to see what the hook saw.
    static std::vector<std::string>& AwakeLog();

protected:
    void Awake() override;
};

// Registers the types above; safe to call again.
void RegisterProbeTypes();

} // namespace sb::test
