#pragma once
// A level-flow scene built in code: channel assets that outlive scene loads,
// probes that record every raise, a memory settings store, and field access
// through the class binding (channel fields are private, as content sets them).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/settings/MemorySettingsStore.h"
#include "game/flow/GameEvent.h"
#include "support/EngineFixture.h"

namespace sb::test {

// A data asset that records what a channel delivers.
class ChannelProbe : public Asset {
    SB_CLASS(ChannelProbe)
public:
    std::vector<EventPayload> received;
    std::vector<std::string>* journal = nullptr; // channel names in raise order
    std::function<void(const EventPayload&)> onReceive;

    void Receive(const EventPayload& data);
};

// Sets a bound field of obj by name (fails the test when it is not bound as T).
template <class T>
void SetBoundField(Object& obj, const std::string& field, const T& value) {
    const ClassInfo* cls = obj.GetClass();
    ASSERT_NE(cls, nullptr);
    for (const ClassInfo* level = cls; level; level = level->base)
        for (const FieldInfo& f : level->fields)
            if (f.name == field) {
                ASSERT_EQ(*f.type, typeid(T)) << field;
                *static_cast<T*>(f.Address(level->upcast(&obj))) = value;
                return;
            }
    FAIL() << cls->name << " has no bound field " << field;
}

// One entry calling `operation` of target with the raised payload, or with a float constant.
CallbackEntry PayloadCall(Object& target, const std::string& operation);
CallbackEntry FloatCall(Object& target, const std::string& operation, float value);
CallbackEntry PlainCall(Object& target, const std::string& operation);

class LevelFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    SettingsStore& store() { return SettingsStore::Current(); }
    // The channel asset of that name, made on first use; raises reach its probe.
    GameEvent& Channel(const std::string& name);
    ChannelProbe& Probe(const std::string& name);
    // Adds an entry to the channel's list after its probe entry.
    void AlsoCall(const std::string& channel, const CallbackEntry& entry);

    // Wires every channel field named in `fields` of component to the channel of the same name.
    void WireChannels(Object& component, const std::vector<std::string>& fields);

    // Registers a scene built by `build` and loads it now; LoadAgain() reloads it.
    void LoadScene(std::function<void(World&)> build);
    void LoadAgain();

    std::vector<std::string> journal;

private:
    void Rebind(const std::string& channel);
    struct Entry {
        std::unique_ptr<GameEvent> channel;
        std::unique_ptr<ChannelProbe> probe;
        std::vector<CallbackEntry> extra;
    };
    std::map<std::string, Entry> channels;
    int sceneIndex = -1;
};

} // namespace sb::test
