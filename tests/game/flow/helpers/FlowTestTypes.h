#pragma once
// Components for channel tests: a recorder whose operations log their calls,
// and a raiser that raises its channel field and then does the rest of its work.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/flow/EventData.h"
#include "game/flow/GameEvent.h"

namespace sb::test {

// Calls as "Object.Operation(argument)", in order.
std::vector<std::string>& CallLog();

class Recorder : public Component {
    SB_CLASS(Recorder)
public:
    Ref<GameEvent> relay; // raised by Relay

    void Ping();
    void TakePayload(const EventPayload& data);
    void TakeInt(int v);
    void TakeFloat(float v);
    void TakeBool(bool v);
    void TakeText(std::string_view v);
    void TakeObject(Transform* t);
    // Raises `relay` with the payload it was given.
    void Relay(const EventPayload& data);
    // Binds `rebind` (a handler that rebinds a channel while it is being raised).
    void Rebind() { rebind.Setup(); }
    EventData rebind;

    // The payload object the last TakePayload received.
    static inline const EventPayload* lastPayload = nullptr;

private:
    void Note(const std::string& call);
};

class Raiser : public Component {
    SB_CLASS(Raiser)
public:
    Ref<GameEvent> channel;
    bool raiseOnAwake = false;
    int worked = 0;

    // Raises the channel, then counts the work done.
    void DoWork();

protected:
    void Awake() override;
};

void RegisterFlowTestTypes();

// Entries built in code.
CallbackEntry Call(Object* target, std::string operation);
CallbackEntry CallWithPayload(Object* target, std::string operation);
EventCallback List(std::initializer_list<CallbackEntry> entries);

} // namespace sb::test
