/*
 * Supplies components and entry builders for channel tests. Recorder operations append readable
 * text to one shared log, so a test can compare the exact order of calls across objects. Raiser
 * raises its channel and then counts, which shows whether control came back from the raise. The
 * builders at the end assemble the callback entries and lists that connect a channel to these
 * operations.
 */
#include "game/flow/helpers/FlowTestTypes.h"

#include <cstdio>

#include "engine/scene/GameObject.h"

namespace sb::test {

// One log serves the whole process and nothing here empties it, so a test that compares it must
// clear it first.
std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

SB_REGISTER(Recorder, Component)
void Recorder::Bind(ClassBinder<Recorder>& b) {
    b.Field<&Recorder::relay>("relay")
        .Operation("Ping", &Recorder::Ping)
        .Operation("TakePayload", &Recorder::TakePayload)
        .Operation("TakeInt", &Recorder::TakeInt)
        .Operation("TakeFloat", &Recorder::TakeFloat)
        .Operation("TakeBool", &Recorder::TakeBool)
        .Operation("TakeText", &Recorder::TakeText)
        .Operation("TakeObject", &Recorder::TakeObject)
        .Operation("Relay", &Recorder::Relay)
        .Operation("Rebind", &Recorder::Rebind);
}

void Recorder::Note(const std::string& call) { CallLog().push_back(gameObject().name + "." + call); }
void Recorder::Ping() { Note("Ping()"); }
// Logs the values in order, floats with an f suffix: the payload 3, true, 0.5 becomes
// TakePayload(3, true, 0.5f). The address is kept too, so a test can tell whether handlers got the
// same object; it must not be read through once that payload is gone.
void Recorder::TakePayload(const EventPayload& data) {
    lastPayload = &data;
    std::string s;
    for (size_t i = 0; i < data.Count(); ++i) {
        const EventPayload::Value& v = data.At(i);
        char buf[32];
        if (auto* n = std::get_if<int32_t>(&v)) std::snprintf(buf, sizeof buf, "%d", *n);
        else if (auto* b = std::get_if<bool>(&v)) std::snprintf(buf, sizeof buf, "%s", *b ? "true" : "false");
        else std::snprintf(buf, sizeof buf, "%gf", std::get<float>(v));
        s += (i ? ", " : "") + std::string(buf);
    }
    Note("TakePayload(" + s + ")");
}
void Recorder::TakeInt(int v) { Note("TakeInt(" + std::to_string(v) + ")"); }
void Recorder::TakeFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    Note("TakeFloat(" + std::string(buf) + ")");
}
void Recorder::TakeBool(bool v) { Note(std::string("TakeBool(") + (v ? "true" : "false") + ")"); }
void Recorder::TakeText(std::string_view v) { Note("TakeText(" + std::string(v) + ")"); }
// A null transform is logged as null, so a call without an object can be told from one that never
// came.
void Recorder::TakeObject(Transform* t) { Note("TakeObject(" + (t ? t->gameObject().name : std::string("null")) + ")"); }
// The two marks enclose whatever the nested raise logs, which shows if its handlers ran inside
// this call or after it.
void Recorder::Relay(const EventPayload& data) {
    Note("Relay>");
    Raise(relay, data);
    Note("Relay<");
}

SB_REGISTER(Raiser, Component)
void Raiser::Bind(ClassBinder<Raiser>& b) {
    b.Field<&Raiser::channel>("channel").Field<&Raiser::raiseOnAwake>("raiseOnAwake").Operation("DoWork", &Raiser::DoWork);
}

// The count goes up only after Raise returns, so an exception leaving the raise would leave worked
// unchanged.
void Raiser::DoWork() {
    Raise(channel);
    ++worked;
}

// With the flag set, the raise happens during Awake, when other objects of the scene may not be
// awake yet.
void Raiser::Awake() {
    if (raiseOnAwake) DoWork();
}

void RegisterFlowTestTypes() {
    Recorder::StaticClass();
    Raiser::StaticClass();
}

CallbackEntry Call(Object* target, std::string operation) {
    CallbackEntry e;
    e.target = target;
    e.operation = std::move(operation);
    return e;
}

CallbackEntry CallWithPayload(Object* target, std::string operation) {
    CallbackEntry e = Call(target, std::move(operation));
    e.argument = CallbackArgument::Payload;
    return e;
}

EventCallback List(std::initializer_list<CallbackEntry> entries) {
    EventCallback c;
    c.entries = entries;
    return c;
}

} // namespace sb::test
