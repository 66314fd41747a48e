#pragma once
// Event channels. A raiser holds a channel in a field and raises it with an
// EventPayload; the channel's one response list runs at once, in list order,
// inside the raise.
//
// Edge cases:
// - A raise on a channel that no binding has reached yet runs nothing, quietly:
//   content need not wire every channel. If a binding with entries reaches the
//   channel later, that binding writes one error line, as its handlers missed
//   those raises ("GameEvent "x" was raised 2 times before its binding; its
//   handlers missed those raises").
// - A raise nested more than kMaxNesting deep inside the same channel's own
//   handlers is skipped with one error line: a wiring loop would otherwise
//   exhaust the stack.
// - Operations that read a payload use EventPayload::Read*, which log one error
//   line when the element is missing or holds another type; the operation then
//   returns without acting.
#include <memory>

#include "engine/scene/Asset.h"
#include "game/flow/EventCallback.h"
#include "game/flow/GameEventType.h"
#include "game/util/ReportSections.h"

namespace sb {

// An event channel: a data asset with one response list, bound from the scene.
// The list is not stored with the asset: every run starts with none.
class GameEvent : public Asset {
    SB_CLASS(GameEvent)
public:
    static constexpr int kMaxNesting = 32;

    GameEventType eventType = GameEventType::GameState;

    // Runs the response list with data; every handler has run when this returns.
    // Re-entrant: a handler may raise other channels (they complete first), or
    // rebind this one (the running raise keeps the list it started with).
    void Invoke(const EventPayload& data);
    // Replaces the response list (the write-only `Response` property).
    void Response(const EventCallback& callback) { SetResponse(callback); }
    void SetResponse(const EventCallback& callback);
    bool HasResponse() const { return response != nullptr; }

    // Raises so far (skipped ones included) and the real time of the first, for the report.
    int RaiseCount() const { return raiseCount; }
    double FirstRaiseTime() const { return firstRaiseTime; }
    // The `channels` section: raise count and first raise time of each channel raised in this run.
    static void WriteReport(World& world, const ReportWriter& write);

private:
    std::shared_ptr<EventCallback> response;
    int nesting = 0;
    int unboundRaises = 0; // raises that found no binding yet
    int raiseCount = 0;
    double firstRaiseTime = 0;
};

// The raising convention: an empty channel field skips the raise silently and
// the raiser carries on. A raise without data passes the shared empty payload.
inline void Raise(const Ref<GameEvent>& channel, const EventPayload& data = EventPayload::Empty()) {
    if (GameEvent* e = channel.Get()) e->Invoke(data);
}

} // namespace sb
