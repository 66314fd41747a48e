#include "engine/reflect/ClassDB.h"

namespace sb {
namespace {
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
void ForEachLevel(const ClassInfo* cls, const std::function<void(const ClassInfo&)>& fn) {
    if (!cls) return;
    ForEachLevel(cls->base, fn);
    fn(*cls);
}
} // namespace

void CopyFields(const ClassInfo& cls, const Object& src, Object& dst) {
    ForEachLevel(&cls, [&](const ClassInfo& level) {
        void* s = level.upcast(const_cast<Object*>(&src));
        void* d = level.upcast(&dst);
        for (const FieldInfo& f : level.fields) f.ops->copy(f.Address(d), f.Address(s));
    });
}

void RemapFields(const ClassInfo& cls, Object& obj, const RefRemap& remap) {
    ForEachLevel(&cls, [&](const ClassInfo& level) {
        void* o = level.upcast(&obj);
        for (const FieldInfo& f : level.fields) f.ops->remap(f.Address(o), remap);
    });
}

} // namespace sb
