#include "game/flow/EventCallback.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace sb {

const std::vector<FieldInfo>& CallbackEntry::Fields() {
    static const std::vector<FieldInfo> fields = StructFields<CallbackEntry>()
                                                     .Field<&CallbackEntry::target>("target")
                                                     .Field<&CallbackEntry::operation>("operation")
                                                     .Field<&CallbackEntry::argument>("argument")
                                                     .Field<&CallbackEntry::constantKind>("constantKind")
                                                     .Field<&CallbackEntry::intValue>("intValue")
                                                     .Field<&CallbackEntry::floatValue>("floatValue")
                                                     .Field<&CallbackEntry::boolValue>("boolValue")
                                                     .Field<&CallbackEntry::textValue>("textValue")
                                                     .Field<&CallbackEntry::objectValue>("objectValue")
                                                     .fields;
    return fields;
}

const std::vector<FieldInfo>& EventCallback::Fields() {
    static const std::vector<FieldInfo> fields = StructFields<EventCallback>().Field<&EventCallback::entries>("entries").fields;
    return fields;
}

void EventCallback::InvokeEntry(const CallbackEntry& e, Object& target, const EventPayload& data) const {
    const ClassInfo* cls = target.GetClass();
    ArgKind kind = e.argument == CallbackArgument::Payload ? ArgKind::Payload
                   : e.argument == CallbackArgument::Constant ? e.constantKind
                                                              : ArgKind::None;
    const OperationInfo* op = cls ? cls->FindOperation(e.operation, kind) : nullptr;
    if (!op) {
        Log::Error("Callback: \"" + (cls ? cls->name : std::string("?")) + "\" has no operation \"" + e.operation + "\" of that argument");
        return;
    }
    switch (kind) {
    case ArgKind::None: op->invoke(&target, nullptr); break;
    case ArgKind::Payload: op->invoke(&target, &data); break;
    case ArgKind::Int: op->invoke(&target, &e.intValue); break;
    case ArgKind::Float: op->invoke(&target, &e.floatValue); break;
    case ArgKind::Bool: op->invoke(&target, &e.boolValue); break;
    case ArgKind::Text: op->invoke(&target, &e.textValue); break;
    case ArgKind::ObjectRef: {
        Object* o = e.objectValue.GetObject();
        op->invoke(&target, &o);
        break;
    }
    }
}

void EventCallback::Invoke(const EventPayload& data) const {
    // Index loop: a handler may not change this list (bindings swap whole lists), but stay safe.
    for (size_t i = 0; i < entries.size(); ++i) {
        const CallbackEntry& e = entries[i];
        Object* target = e.target.GetObject();
        if (!target) continue;
        auto* comp = dynamic_cast<Component*>(target);
        if (comp && comp->gameObject().IsTemplate()) {
            World::Current().ForEachCloneOf(comp, [&](Component& clone) { InvokeEntry(e, clone, data); });
            continue;
        }
        if (comp && comp->IsDestroyed()) continue;
        InvokeEntry(e, *target, data);
    }
}

} // namespace sb
