/*
 * Holds the registry of bound classes and the generic work done on an object through its class's
 * field list: copying, swapping, remapping, and reading and writing JSON. Lookups climb from the
 * derived class to the root, so the nearest match wins. Field work goes through ForEachLevel from
 * the root down, casting the object to each level's own type before a field's address is taken,
 * and the functions in the field's ops then handle the value itself.
 */
#include "engine/reflect/ClassDB.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace sb {
namespace {
// owned keeps each ClassInfo behind a unique_ptr, so the raw pointers in all and byName, and those
// kept as a class's base, stay valid while the vectors grow.
struct Registry {
    std::vector<std::unique_ptr<ClassInfo>> owned;
    std::vector<ClassInfo*> all;
    std::unordered_map<std::string, ClassInfo*> byName;
};
Registry& Reg() {
    static Registry r;
    return r;
}
} // namespace

// A class counts as its own kind. A null other gives false, since the loop stops before comparing
// null.
bool ClassInfo::IsA(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}

void ClassInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    if (base) base->ForEachField(fn);
    for (const FieldInfo& f : fields) fn(f);
}

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const FieldInfo& f : c->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(std::string_view opName) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const OperationInfo& op : c->operations)
            if (op.name == opName) return &op;
    return nullptr;
}

// An overload with another argument kind does not stop the climb: if a derived class has Set for
// Int and its base has Set for Bool, asking for Bool finds the base's.
const OperationInfo* ClassInfo::FindOperation(std::string_view opName, ArgKind arg) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const OperationInfo& op : c->operations)
            if (op.name == opName && op.arg == arg) return &op;
    return nullptr;
}

ClassInfo* ClassDB::Find(std::string_view name) {
    auto& r = Reg();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

// A known name returns its entry as it stands, fields included, so a second binding under that
// name would append to the same lists.
ClassInfo& ClassDB::Register(std::string name) {
    auto& r = Reg();
    if (ClassInfo* existing = Find(name)) return *existing;
    r.owned.push_back(std::make_unique<ClassInfo>());
    ClassInfo* info = r.owned.back().get();
    info->name = name;
    r.all.push_back(info);
    r.byName.emplace(std::move(name), info);
    return *info;
}

const std::vector<ClassInfo*>& ClassDB::All() { return Reg().all; }

namespace {
// Each level of the hierarchy is bound on its own type: upcast per level.
// A template, not a std::function: the callers' captures would not fit its small
// buffer, and a clone copies fields for every component it makes.
template <class Fn>
void ForEachLevel(const ClassInfo* cls, Fn&& fn) {
    if (!cls) return;
    ForEachLevel(cls->base, fn);
    fn(*cls);
}

// Both objects must be of cls or derived from it, because upcast is an unchecked static_cast.
void CopyMatching(const ClassInfo& cls, const Object& src, Object& dst, bool includePrivate) {
    ForEachLevel(&cls, [&](const ClassInfo& level) {
        void* s = level.upcast(const_cast<Object*>(&src));
        void* d = level.upcast(&dst);
        for (const FieldInfo& f : level.fields)
            if (includePrivate || !f.isPrivate) f.ops->copy(f.Address(d), f.Address(s));
    });
}
} // namespace

void CopyFields(const ClassInfo& cls, const Object& src, Object& dst) {
    CopyMatching(cls, src, dst, true);
    dst.OnFieldsWritten();
}
void AssignFields(const ClassInfo& cls, const Object& src, Object& dst) { CopyMatching(cls, src, dst, true); }
void CopyPublicFields(const ClassInfo& cls, const Object& src, Object& dst) {
    CopyMatching(cls, src, dst, false);
    dst.OnFieldsWritten();
}

void AssignFieldsOfKind(const ClassInfo& cls, const Object& src, Object& dst, std::string_view kind) {
    ForEachLevel(&cls, [&](const ClassInfo& level) {
        void* s = level.upcast(const_cast<Object*>(&src));
        void* d = level.upcast(&dst);
        for (const FieldInfo& f : level.fields)
            if (f.ops->kind == kind) f.ops->copy(f.Address(d), f.Address(s));
    });
}

// Does not call OnFieldsWritten on either object; a caller that needs it must do so itself.
void SwapFields(const ClassInfo& cls, Object& a, Object& b) {
    ForEachLevel(&cls, [&](const ClassInfo& level) {
        void* x = level.upcast(&a);
        void* y = level.upcast(&b);
        for (const FieldInfo& f : level.fields) f.ops->swap(f.Address(x), f.Address(y));
    });
}

void RemapFields(const ClassInfo& cls, Object& obj, const RefRemap& remap) {
    ForEachLevel(&cls, [&](const ClassInfo& level) {
        void* o = level.upcast(&obj);
        for (const FieldInfo& f : level.fields) f.ops->remap(f.Address(o), remap);
    });
}

void ReadFields(const ClassInfo& cls, Object& obj, const nlohmann::json& values, JsonReader& r) {
    if (!values.is_object()) {
        r.Error(std::string("expected an object of fields, got ") + JsonTypeName(values));
        return;
    }
    // The reader carries one current range, which the loop points at each field's in turn, so the
    // caller's is put back afterwards.
    const FieldRange* outer = r.range;
    std::vector<const FieldInfo*> failed;
    for (auto it = values.begin(); it != values.end(); ++it) {
        auto step = r.At(it.key());
        const FieldInfo* field = nullptr;
        void* owner = nullptr;
        // The most derived level wins when a name repeats.
        ForEachLevel(&cls, [&](const ClassInfo& level) {
            for (const FieldInfo& f : level.fields)
                if (f.name == it.key()) {
                    field = &f;
                    owner = level.upcast(&obj);
                }
        });
        if (!field) {
            std::string names;
            cls.ForEachField([&](const FieldInfo& f) { names += (names.empty() ? "" : ", ") + f.name; });
            r.Error("unknown field \"" + it.key() + "\" of " + cls.name + " (fields: " + (names.empty() ? "none" : names) + ")");
            continue;
        }
        r.range = &field->range;
        // The outcome of read is taken from the error count: 2 before and 3 after marks the field
        // as failed.
        const size_t before = r.ErrorCount();
        field->ops->read(field->Address(owner), it.value(), r);
        if (r.ErrorCount() != before) failed.push_back(field);
    }
    r.range = outer;
    ForEachLevel(&cls, [&](const ClassInfo& level) {
        void* o = level.upcast(&obj);
        for (const FieldInfo& f : level.fields)
            CheckFieldRules(f, f.Address(o), values, std::find(failed.begin(), failed.end(), &f) != failed.end(), r);
    });
    // CheckAuthored looks at the object as a whole, so it is skipped when a field failed to read
    // and may not hold what the content meant. Unknown names and errors from the rule pass above
    // do not skip it.
    if (failed.empty()) {
        std::vector<std::string> problems;
        obj.CheckAuthored(problems);
        for (std::string& p : problems) r.Error(std::move(p));
    }
    obj.OnFieldsWritten();
}

// Starting from object() makes a class without fields give {} and not null. When a name repeats,
// the derived field is written last, to the same key.
nlohmann::json WriteFields(const ClassInfo& cls, const Object& obj, const JsonWriter& w) {
    nlohmann::json out = nlohmann::json::object();
    ForEachLevel(&cls, [&](const ClassInfo& level) {
        void* o = level.upcast(const_cast<Object*>(&obj));
        for (const FieldInfo& f : level.fields) f.ops->write(f.Address(o), out[f.name], w);
    });
    return out;
}

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Payload: return "payload";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::Text: return "text";
    case ArgKind::ObjectRef: return "object";
    }
    return "?";
}

} // namespace sb
