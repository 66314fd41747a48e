/*
 * Reads, writes and runs the authored calls of a channel's list. Reading takes the target, the
 * operation's name and the argument's form first, looks the operation up from those three, and
 * parses a constant last, since the operation decides which objects an object constant may name.
 * At a raise, Invoke goes through the entries in order and picks either the live target or a
 * template's clones; InvokeEntry then finds the operation through a cache kept in the entry and
 * passes it the value of the matching kind.
 */
#include "game/flow/EventCallback.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace sb {

using nlohmann::json;

// A Constant entry whose constantKind was never set gives None, so it is looked up, run and
// written like an entry without an argument.
ArgKind CallbackEntry::Kind() const {
    switch (argument) {
    case CallbackArgument::None: return ArgKind::None;
    case CallbackArgument::Payload: return ArgKind::Payload;
    case CallbackArgument::Constant: return constantKind;
    }
    return ArgKind::None;
}

namespace {
// The cache is keyed by class alone: code that changes an entry's operation or argument after a
// raise must also clear resolvedOperation. A failed lookup is not kept, so it is tried again, and
// logged again, at the next raise.
void InvokeEntry(const CallbackEntry& e, Object& target, const ClassInfo* cls, const EventPayload& data) {
    if (e.resolvedClass != cls || !e.resolvedOperation) {
        e.resolvedClass = cls;
        e.resolvedOperation = cls ? cls->FindOperation(e.operation, e.Kind()) : nullptr;
    }
    const OperationInfo* op = e.resolvedOperation;
    if (!op) {
        Log::Error("Callback: \"" + (cls ? cls->name : std::string("?")) + "\" has no operation \"" + e.operation +
                   "\" taking " + ArgKindName(e.Kind()));
        return;
    }
    // The operation receives a bare address, so each case must point at a value of exactly the
    // kind the operation declares.
    switch (op->arg) {
    case ArgKind::None: op->invoke(&target, nullptr); break;
    case ArgKind::Payload: op->invoke(&target, &data); break;
    case ArgKind::Int: op->invoke(&target, &e.intValue); break;
    case ArgKind::Float: op->invoke(&target, &e.floatValue); break;
    case ArgKind::Bool: op->invoke(&target, &e.boolValue); break;
    case ArgKind::Text: op->invoke(&target, &e.textValue); break;
    case ArgKind::ObjectRef: {
        // The operation gets the address of this local pointer, good only during the call; the
        // pointer itself may be null.
        Object* o = e.objectValue.GetObject();
        op->invoke(&target, &o);
        break;
    }
    }
}

// Lists the class's own operations before its bases', for the error text; a null class or one
// without operations gives "none".
std::string OperationList(const ClassInfo* cls) {
    std::string s;
    for (const ClassInfo* c = cls; c; c = c->base)
        for (const OperationInfo& op : c->operations)
            s += (s.empty() ? "" : ", ") + op.name + "(" + ArgKindName(op.arg) + ")";
    return s.empty() ? "none" : s;
}

struct ConstantKey {
    const char* key;
    ArgKind kind;
};
// A new constant kind needs an entry here and a case in InvokeEntry, ReadConstant and Write, which
// each switch on the kind.
constexpr ConstantKey kConstants[] = {{"int", ArgKind::Int},   {"float", ArgKind::Float},       {"bool", ArgKind::Bool},
                                      {"text", ArgKind::Text}, {"object", ArgKind::ObjectRef}};

// Parses "argument"; false (after reporting) when it is not one of the forms.
bool ReadArgumentKind(const json& j, CallbackEntry& e, JsonReader& r) {
    if (j == "none" || j == "payload") {
        e.argument = j == "none" ? CallbackArgument::None : CallbackArgument::Payload;
        return true;
    }
    // Exactly one key, so {"int": 3, "float": 1.5} is refused as ambiguous. Only the key is judged
    // here: {"int": "x"} passes as Int and its value is left to ReadConstant.
    if (j.is_object() && j.size() == 1)
        for (const ConstantKey& c : kConstants)
            if (j.contains(c.key)) {
                e.argument = CallbackArgument::Constant;
                e.constantKind = c.kind;
                return true;
            }
    r.Error("expected \"none\", \"payload\" or one constant {\"int\" | \"float\" | \"bool\" | \"text\" | \"object\": value}, got " +
            JsonShort(j));
    return false;
}

// Call only after ReadArgumentKind accepted j as a constant: indexing a const json by a key it
// lacks is undefined.
void ReadConstant(const json& j, CallbackEntry& e, const OperationInfo* op, JsonReader& r) {
    for (const ConstantKey& c : kConstants)
        if (c.kind == e.constantKind) {
            auto step = r.At(c.key);
            const json& v = j[c.key];
            switch (c.kind) {
            case ArgKind::Int: TypeTraits<int>::Read(e.intValue, v, r); break;
            case ArgKind::Float: TypeTraits<float>::Read(e.floatValue, v, r); break;
            case ArgKind::Bool: TypeTraits<bool>::Read(e.boolValue, v, r); break;
            case ArgKind::Text: TypeTraits<std::string>::Read(e.textValue, v, r); break;
            case ArgKind::ObjectRef: {
                bool cleared = false;
                // Without a resolved operation any Object is accepted, so the reference is still
                // read and its own errors reported.
                RefTarget want = op && op->argTarget.accepts ? op->argTarget : RefTarget::Of<Object>();
                e.objectValue = Ref<Object>(ReadRef(v, want, r, cleared));
                break;
            }
            default: break;
            }
        }
}
} // namespace

void EventCallback::Invoke(const EventPayload& data) const {
    // Index loop over a list the channel keeps alive for the whole raise.
    for (size_t i = 0; i < entries.size(); ++i) {
        const CallbackEntry& e = entries[i];
        Object* target = e.target.GetObject();
        if (!target) continue; // gone with its scene
        const ClassInfo* cls = target->GetClass();
        // Only bound types have operations, so the binding tells a component without a dynamic_cast.
        auto* comp = cls && cls->isComponent ? static_cast<Component*>(target) : nullptr;
        if (comp && comp->gameObject().IsTemplate()) {
            // The class taken from the template's component serves all its clones, so one cached
            // lookup does for the whole walk.
            World::Current().ForEachCloneOf(comp, [&](Component& clone) { InvokeEntry(e, clone, cls, data); });
            continue;
        }
        // Asked at the entry's own turn, so a component destroyed by an earlier entry of this
        // raise is already skipped.
        if (comp && comp->IsDestroyed()) continue;
        // A component is never a scene object: only the rest need the cast (a failed one
        // costs some hundreds of instructions, at every raise of a held finger).
        if (auto* object = comp ? nullptr : dynamic_cast<GameObject*>(target); object && (object->IsTemplate() || object->IsPendingDestroy())) continue;
        InvokeEntry(e, *target, cls, data);
    }
}

// The object constant is remapped whatever the argument kind. The cached operation may stay, as
// InvokeEntry compares the class before using it.
void TypeTraits<CallbackEntry>::Remap(CallbackEntry& e, const RefRemap& m) {
    TypeTraits<Ref<Object>>::Remap(e.target, m);
    TypeTraits<Ref<Object>>::Remap(e.objectValue, m);
}

// Fills a local entry and goes on after most errors, so one read reports several mistakes. A
// non-object or a failed key check leaves e untouched; otherwise e is replaced even after errors,
// with a null target if none was usable, which Invoke skips.
void TypeTraits<CallbackEntry>::Read(CallbackEntry& e, const json& j, JsonReader& r) {
    if (!j.is_object()) return r.Error(std::string("expected a callback entry {\"target\", \"operation\"}, got ") + JsonTypeName(j));
    if (!CheckKeys(j, {"target", "operation", "argument"}, r, "a callback entry")) return;
    CallbackEntry out;
    Object* target = nullptr;
    if (!j.contains("target") || j["target"].is_null()) {
        r.Error("a callback entry needs a \"target\"");
    } else {
        auto step = r.At("target");
        bool cleared = false;
        target = ReadRef(j["target"], RefTarget::Of<Object>(), r, cleared);
        // A scene object is a target only for its own operations (SetActive).
        const bool objectOperation = j.contains("operation") && j["operation"].is_string() && target &&
                                     target->GetClass()->FindOperation(j["operation"].get<std::string>()) != nullptr;
        // The lookup above goes by name alone, so a scene object's operation with the wrong
        // argument kind gets the more exact error further down. Clearing the target keeps that
        // later check from reporting this mistake twice.
        if (dynamic_cast<GameObject*>(target) && !objectOperation) {
            r.Error("the target is a scene object; name one of its components with \"component\"");
            target = nullptr;
        }
    }
    bool named = false;
    if (!j.contains("operation")) {
        r.Error("a callback entry needs an \"operation\"");
    } else if (!j["operation"].is_string()) {
        auto step = r.At("operation");
        r.Error(std::string("expected an operation name, got ") + JsonTypeName(j["operation"]));
    } else {
        out.operation = j["operation"].get<std::string>();
        named = true;
    }
    bool argumentOk = true;
    if (j.contains("argument")) {
        auto step = r.At("argument");
        argumentOk = ReadArgumentKind(j["argument"], out, r);
    }
    const OperationInfo* op = nullptr;
    // Looked up only when all three parts were read, so a bad part is not followed by a misleading
    // "has no operation".
    if (target && named && argumentOk) {
        const ClassInfo* cls = target->GetClass();
        op = cls ? cls->FindOperation(out.operation, out.Kind()) : nullptr;
        if (!op) {
            auto step = r.At("operation");
            r.Error((cls ? cls->name : std::string("the target")) + " has no operation \"" + out.operation + "\" taking " +
                    ArgKindName(out.Kind()) + " (operations: " + OperationList(cls) + ")");
        }
    }
    if (argumentOk && out.argument == CallbackArgument::Constant) {
        auto step = r.At("argument");
        ReadConstant(j["argument"], out, op, r);
    }
    out.target = Ref<Object>(target);
    e = std::move(out);
}

// The argument is written even when it is "none". For an object constant, indexing the still null
// argument by "object" turns it into a json object.
void TypeTraits<CallbackEntry>::Write(const CallbackEntry& e, json& out, const JsonWriter& w) {
    out = {{"operation", e.operation}};
    WriteRef(e.target.GetObject(), out["target"], w);
    json& argument = out["argument"];
    switch (e.Kind()) {
    case ArgKind::None: argument = "none"; break;
    case ArgKind::Payload: argument = "payload"; break;
    case ArgKind::Int: argument = {{"int", e.intValue}}; break;
    case ArgKind::Float: argument = {{"float", e.floatValue}}; break;
    case ArgKind::Bool: argument = {{"bool", e.boolValue}}; break;
    case ArgKind::Text: argument = {{"text", e.textValue}}; break;
    case ArgKind::ObjectRef: WriteRef(e.objectValue.GetObject(), argument["object"], w); break;
    }
}

} // namespace sb
