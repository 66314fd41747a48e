#include "game/flow/GameEvent.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <nlohmann/json.hpp>

namespace sb {

SB_REGISTER(GameEvent, Asset)
void GameEvent::Bind(ClassBinder<GameEvent>& b) {
    b.Field<&GameEvent::eventType>("eventType");
    // Lets one channel's list relay its payload to another channel.
    b.Operation("Invoke", &GameEvent::Invoke);
}

namespace {
// Channels in the order of their first raise; a channel freed since is skipped. A channel's
// first raise comes in play (a first fever): the list has its room from the start, and
// when that is full the freed ones (an earlier content load's) make way before it grows.
std::vector<Ref<GameEvent>>& RaisedChannels() {
    static std::vector<Ref<GameEvent>> list = [] {
        std::vector<Ref<GameEvent>> l;
        l.reserve(512);
        return l;
    }();
    return list;
}

void NoteFirstRaise(GameEvent* channel) {
    auto& list = RaisedChannels();
    if (list.size() == list.capacity()) std::erase_if(list, [](const Ref<GameEvent>& r) { return !r; });
    list.emplace_back(channel);
}
} // namespace

void GameEvent::Invoke(const EventPayload& data) {
    if (raiseCount++ == 0) {
        firstRaiseTime = Time::unscaledTime;
        NoteFirstRaise(this);
    }
    if (!response) {
        // Most such channels are simply not wired in this scene, which is no
        // fault: the raise is only counted, and SetResponse speaks up if a
        // binding turns up later (handlers that missed raises).
        ++unboundRaises;
        return;
    }
    if (nesting >= kMaxNesting) {
        Log::Error("GameEvent \"" + name + "\" raised " + std::to_string(kMaxNesting) +
                   " deep inside its own handlers; this raise was skipped (a wiring loop?)");
        return;
    }
    // Holds the list for the whole raise, so a handler that rebinds this channel cannot free it.
    std::shared_ptr<const EventCallback> list = response;
    struct Nest {
        int& depth;
        explicit Nest(int& d) : depth(d) { ++depth; }
        ~Nest() { --depth; }
    } nest(nesting);
    list->Invoke(data);
}

void GameEvent::WriteReport(World&, const ReportWriter& write) {
    nlohmann::json section = nlohmann::json::object();
    for (const Ref<GameEvent>& ref : RaisedChannels())
        if (const GameEvent* e = ref.Get())
            section[e->name] = {{"raises", e->raiseCount}, {"firstRaise", e->firstRaiseTime}};
    write("channels", std::move(section));
}

void GameEvent::SetResponse(const EventCallback& callback) {
    if (!response && unboundRaises > 0 && !callback.entries.empty())
        Log::Error("GameEvent \"" + name + "\" was raised " + std::to_string(unboundRaises) +
                   (unboundRaises == 1 ? " time" : " times") +
                   " before its binding; its handlers missed " + (unboundRaises == 1 ? "that raise" : "those raises"));
    unboundRaises = 0;
    // Every scene load binds again: the list no raise holds any more takes the new entries
    // in place, keeping its room; one a running raise still holds stays as it is.
    if (response && response.use_count() == 1) *response = callback;
    else response = std::make_shared<EventCallback>(callback);
}

} // namespace sb
