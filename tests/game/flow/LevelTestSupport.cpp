/*
 * Builds the surroundings for level-flow tests: named channels, each paired with a probe that
 * records its raises, plus entries that call operations on objects. The fixture makes a channel on
 * first use and keeps it across scene loads, so a scene's build function can wire components to it
 * again on each load. All probes write to one journal, which gives the order of raises across
 * channels. SetUp and TearDown also reset LevelManager's static state, which would otherwise leak
 * between tests.
 */
#include "LevelTestSupport.h"

#include "game/flow/LevelManager.h"

namespace sb::test {

SB_REGISTER(ChannelProbe, Asset)
void ChannelProbe::Bind(ClassBinder<ChannelProbe>& b) { b.Operation("Receive", &ChannelProbe::Receive); }

// The payload and the journal entry are stored before the callback runs, so onReceive already
// finds this raise in both, and raises it triggers itself are listed after it.
void ChannelProbe::Receive(const EventPayload& data) {
    received.push_back(data);
    if (journal) journal->push_back(name);
    if (onReceive) onReceive(data);
}

CallbackEntry PayloadCall(Object& target, const std::string& operation) {
    CallbackEntry e;
    e.target = Ref<Object>(&target);
    e.operation = operation;
    e.argument = CallbackArgument::Payload;
    return e;
}

CallbackEntry FloatCall(Object& target, const std::string& operation, float value) {
    CallbackEntry e;
    e.target = Ref<Object>(&target);
    e.operation = operation;
    e.argument = CallbackArgument::Constant;
    e.constantKind = ArgKind::Float;
    e.floatValue = value;
    return e;
}

CallbackEntry PlainCall(Object& target, const std::string& operation) {
    CallbackEntry e;
    e.target = Ref<Object>(&target);
    e.operation = operation;
    return e;
}

void LevelFixture::SetUp() {
    EngineFixture::SetUp();
    SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
    LevelManager::activeBonusRound = false;
    LevelManager::layoutKinds = LevelManager::LayoutKinds::AsPlayed;
    LevelManager::spaceKeyDown = nullptr;
}

// The engine goes down first, while the channels that components refer to still exist; only then
// are the channels freed.
void LevelFixture::TearDown() {
    EngineFixture::TearDown();
    channels.clear();
    SettingsStore::SetCurrent(nullptr);
    LevelManager::activeBonusRound = false;
    LevelManager::layoutKinds = LevelManager::LayoutKinds::AsPlayed;
    LevelManager::spaceKeyDown = nullptr;
}

// The fixture owns the channel through a unique_ptr in a map, so the returned reference stays
// valid until TearDown, however many channels are added later.
GameEvent& LevelFixture::Channel(const std::string& name) {
    Entry& e = channels[name];
    if (!e.channel) {
        e.channel = std::make_unique<GameEvent>();
        e.channel->name = name;
        e.probe = std::make_unique<ChannelProbe>();
        e.probe->name = name;
        e.probe->journal = &journal;
        Rebind(name);
    }
    return *e.channel;
}

ChannelProbe& LevelFixture::Probe(const std::string& name) {
    Channel(name);
    return *channels[name].probe;
}

void LevelFixture::AlsoCall(const std::string& channel, const CallbackEntry& entry) {
    Channel(channel);
    channels[channel].extra.push_back(entry);
    Rebind(channel);
}

// Rebuilds the whole response from the probe entry and the stored extras. The probe comes first,
// so a raise is journalled before an extra entry can cause further raises.
void LevelFixture::Rebind(const std::string& name) {
    Entry& e = channels[name];
    EventCallback list;
    list.entries.push_back(PayloadCall(*e.probe, "Receive"));
    for (const CallbackEntry& extra : e.extra) list.entries.push_back(extra);
    e.channel->SetResponse(list);
}

void LevelFixture::WireChannels(Object& component, const std::vector<std::string>& fields) {
    for (const std::string& f : fields) SetBoundField(component, f, Ref<GameEvent>(&Channel(f)));
}

void LevelFixture::LoadScene(std::function<void(World&)> build) {
    // The build function is captured by value because LoadAgain runs it again after LoadScene has
    // returned.
    sceneIndex = engine->scenes.AddScene("Level", [build](World& w) {
        build(w);
        return true;
    });
    ASSERT_TRUE(engine->scenes.LoadSceneNow(world(), sceneIndex));
}

void LevelFixture::LoadAgain() { ASSERT_TRUE(engine->scenes.LoadSceneNow(world(), sceneIndex)); }

} // namespace sb::test
