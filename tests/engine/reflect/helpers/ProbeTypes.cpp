/*
 * Describes the test types to the reflection system, so that reading, writing, cloning and copying
 * can work on them by field name. Enumeration names and record fields sit in function-local
 * statics built on first use, while the asset and the component list theirs in Bind.
 * RegisterProbeTypes asks for both classes and belongs in a fixture's setup, before a test uses
 * them. The component also logs what its creation hook saw.
 */
#include "engine/reflect/helpers/ProbeTypes.h"

#include "engine/scene/GameObject.h"

namespace sb::test {

// The unnamed parameter only selects the overload for this enumeration; its value is ignored.
const EnumInfo& EnumInfoOf(Mood) {
    static const EnumInfo info = MakeEnumInfo<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    return info;
}

const std::vector<FieldInfo>& Waypoint::Fields() {
    // Range applies to the field named just before it, so 0..5 limits wait and not marker.
    static const std::vector<FieldInfo> fields = StructFields<Waypoint>()
                                                     .Field<&Waypoint::position>("position")
                                                     .Field<&Waypoint::wait>("wait")
                                                     .Range(0, 5)
                                                     .Field<&Waypoint::marker>("marker")
                                                     .fields;
    return fields;
}

SB_REGISTER(ProbeAsset, Asset)
void ProbeAsset::Bind(ClassBinder<ProbeAsset>& b) {
    b.Field<&ProbeAsset::value>("value").Field<&ProbeAsset::next>("next").Field<&ProbeAsset::prefab>("prefab");
}

SB_REGISTER(Probe, Component)
void Probe::Bind(ClassBinder<Probe>& b) {
    // Range and Private modify the field before them, so moving a line moves its limit too. On
    // numbers the range holds for each element, not for the length. The member hidden is left out
    // on purpose of the tests: JSON that names it is an unknown field.
    b.Field<&Probe::flag>("flag")
        .Field<&Probe::count>("count")
        .Range(0, 10)
        .Field<&Probe::mask>("mask")
        .Field<&Probe::speed>("speed")
        .Range(0, 100)
        .Field<&Probe::precise>("precise")
        .Field<&Probe::label>("label")
        .Field<&Probe::v2>("v2")
        .Field<&Probe::v3>("v3")
        .Field<&Probe::v4>("v4")
        .Field<&Probe::rot>("rot")
        .Field<&Probe::tint>("tint")
        .Field<&Probe::curve>("curve")
        .Field<&Probe::mood>("mood")
        .Field<&Probe::other>("other")
        .Field<&Probe::pivot>("pivot")
        .Field<&Probe::peer>("peer")
        .Field<&Probe::asset>("asset")
        .Field<&Probe::numbers>("numbers")
        .Range(0, 9)
        .Field<&Probe::path>("path")
        .Field<&Probe::secret>("secret")
        .Private();
}

// Shared by all probes in the process and not cleared here, so a test should look at the newest
// entry, not at the total.
std::vector<std::string>& Probe::AwakeLog() {
    static std::vector<std::string> log;
    return log;
}

void Probe::Awake() {
    // A probe just added has no peer yet and logs "To:none" on an object named To; with a peer
    // whose count is 3 it would log "To:3".
    AwakeLog().push_back(gameObject().name + ":" + (peer ? std::to_string(peer->count) : std::string("none")));
}

void RegisterProbeTypes() {
    ProbeAsset::StaticClass();
    Probe::StaticClass();
}

} // namespace sb::test
