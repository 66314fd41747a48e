#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/ClassDB.h"
#include "engine/scene/Object.h"
#include "game/flow/EventPayload.h"

namespace sb {

// What one entry passes to its operation.
enum class CallbackArgument { None, Payload, Constant };

// One authored call: a target (component or data asset), one of its public
// operations and what that operation receives. A target on a template reaches
// every live clone made from it.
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

    static const std::vector<FieldInfo>& Fields();
};

// An ordered list of calls that take an EventPayload; invoked in list order,
// before Invoke returns. Entries whose target is gone are skipped.
class EventCallback {
public:
    std::vector<CallbackEntry> entries;

    void Invoke(const EventPayload& data) const;
    static const std::vector<FieldInfo>& Fields();

private:
    void InvokeEntry(const CallbackEntry& e, Object& target, const EventPayload& data) const;
};

} // namespace sb
