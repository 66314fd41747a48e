#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/ClassDB.h"
#include "engine/scene/Object.h"
#include "game/flow/EventPayload.h"

namespace sb {

// What one entry passes to its operation.
enum class CallbackArgument { None, Payload, Constant };

// One authored call: a target (a component or data asset), one of its public
// operations and what that operation receives: nothing, the raised payload, or
// a constant of the operation's argument kind. A target that is a component on
// a template object reaches every live clone made from that template instead.
struct CallbackEntry {
    Ref<Object> target;
    std::string operation;
    CallbackArgument argument = CallbackArgument::None;
    ArgKind constantKind = ArgKind::None; // with Constant: which constant below
    int32_t intValue = 0;
    float floatValue = 0;
    bool boolValue = false;
    std::string textValue;
    Ref<Object> objectValue;

    // The argument kind the operation must take.
    ArgKind Kind() const;

    // The operation looked up for the target's class, kept for later raises.
    mutable const ClassInfo* resolvedClass = nullptr;
    mutable const OperationInfo* resolvedOperation = nullptr;
};

// An ordered list of calls that take an EventPayload; invoked in list order,
// before Invoke returns. Entries whose target is gone are skipped.
class EventCallback {
public:
    std::vector<CallbackEntry> entries;

    EventCallback() = default;
    EventCallback(const EventCallback&) = default;
    EventCallback(EventCallback&&) = default;
    EventCallback& operator=(EventCallback&&) = default;
    // A copy over another (a clone's or a scene build's over a recycled component's) keeps
    // the entries' texts for the next list to grow rather than making each anew.
    EventCallback& operator=(const EventCallback& other) {
        if (this != &other) AssignList(entries, other.entries);
        return *this;
    }

    void Invoke(const EventPayload& data) const;
};

// Authored form of an entry:
//   {"target": <reference>, "operation": "Name", "argument": <argument>}
// with <argument> "none" (the default), "payload", or one constant:
//   {"int": 3}, {"float": 1.5}, {"bool": true}, {"text": "..."}, {"object": <reference>}.
// The target must have an operation of that name taking that kind.
template <>
struct TypeTraits<CallbackEntry> {
    static constexpr const char* kind = "callbackEntry";
    static void Remap(CallbackEntry& e, const RefRemap& m);
    static void Read(CallbackEntry& e, const nlohmann::json& json, JsonReader& reader);
    static void Write(const CallbackEntry& e, nlohmann::json& out, const JsonWriter& writer);
};

// Authored form of a list: an array of entries.
template <>
struct TypeTraits<EventCallback> {
    static constexpr const char* kind = "callback";
    static void Remap(EventCallback& c, const RefRemap& m) { TypeTraits<std::vector<CallbackEntry>>::Remap(c.entries, m); }
    static void Read(EventCallback& c, const nlohmann::json& json, JsonReader& reader) {
        TypeTraits<std::vector<CallbackEntry>>::Read(c.entries, json, reader);
    }
    static void Write(const EventCallback& c, nlohmann::json& out, const JsonWriter& w) {
        TypeTraits<std::vector<CallbackEntry>>::Write(c.entries, out, w);
    }
};

} // namespace sb
