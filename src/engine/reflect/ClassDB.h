#pragma once
// Class binding: each component and data-asset type declares, in one static
// Bind function of its own, its type name, its authored fields (with the editor
// range where there is one) and the public operations that wiring and buttons
// may call. Cloning, CopyComponent and content loading all work from this list.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/reflect/TypeOps.h"
#include "engine/scene/Object.h"

namespace sb {

// The operation kinds that wiring and buttons may call.
enum class ArgKind { None, Payload, Int, Float, Bool, Text, ObjectRef };

// "none", "payload", "int", "float", "bool", "text", "object".
const char* ArgKindName(ArgKind kind);

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Type-erased invoker: owner is the bound object; arg points at the value
    // of the kind above (nullptr for None; an Object* const for ObjectRef).
    std::function<void(Object* owner, const void* arg)> invoke;
    // With ObjectRef: what the parameter accepts (content checks constants against it).
    RefTarget argTarget{};
};

class ClassInfo {
public:
    std::string name;
    const ClassInfo* base = nullptr;
    std::function<std::unique_ptr<Object>()> create; // null for abstract types
    // dst = src for two objects of exactly this type: every member, bound or not (null
    // when the type cannot be assigned). ObjectRecycler resets recycled objects with it.
    void (*assign)(Object& dst, const Object& src) = nullptr;
    std::vector<FieldInfo> fields;                    // own fields only; see AllFields
    std::vector<OperationInfo> operations;
    // Cast from Object* to the start of the bound type (multiple inheritance safe).
    void* (*upcast)(Object*) = nullptr;
    bool isComponent = false;
    bool isAsset = false;
    int executionOrder = 0; // creation hooks run in this order at a scene load
    // Layer names the type's code looks up by itself; content that places one of its
    // components needs a layer of each name.
    std::vector<std::string> usesLayers;
    // The bound type itself, and which per-frame hooks and physics notifications it
    // (or a base) overrides (ComponentHook bits). A subclass that is not bound itself
    // counts as overriding every hook, since its overrides cannot be seen from here.
    const std::type_info* type = nullptr;
    unsigned hooks = ~0u;

    bool IsA(const ClassInfo* other) const;
    // Base fields first.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view opName) const;
    // The overload of that name taking that kind of argument.
    const OperationInfo* FindOperation(std::string_view opName, ArgKind arg) const;
};

// Which per-frame hooks T overrides; defined with Component, befriended by SB_CLASS
// so it can name protected hooks.
template <class T>
struct HookProbe;

// Registry of every bound type, filled by the types' Bind functions at start-up.
class ClassDB {
public:
    static ClassInfo* Find(std::string_view name);
    static ClassInfo& Register(std::string name);
    static const std::vector<ClassInfo*>& All();
};

template <class T>
class ClassBinder {
public:
    explicit ClassBinder(ClassInfo& i) : info(i) {}

    template <auto Member>
    ClassBinder& Field(std::string fieldName, std::string help = {}) {
        info.fields.push_back(MakeField<T, Member>(std::move(fieldName), std::move(help)));
        return *this;
    }
    // Editor range of the last field; values outside it are a content error.
    ClassBinder& Range(double min, double max) {
        info.fields.back().range = {true, min, max};
        return *this;
    }
    // The game cannot do without the last field (a reference, a list, a text): content
    // that leaves it unset, empty or holding an empty element is refused.
    ClassBinder& Required() {
        info.fields.back().required = true;
        return *this;
    }
    // The last field (a text) names a layer; content naming no layer of the project is refused.
    ClassBinder& LayerName() {
        info.fields.back().layerName = true;
        return *this;
    }
    ClassBinder& Header(std::string h) {
        info.fields.back().header = std::move(h);
        return *this;
    }
    ClassBinder& ReadOnly() {
        info.fields.back().readOnly = true;
        return *this;
    }
    // The last field is authored but private to the type (CopyComponent skips it).
    ClassBinder& Private() {
        info.fields.back().isPrivate = true;
        return *this;
    }
    // The type's code looks up a layer of this name (not from a field).
    ClassBinder& UsesLayer(std::string layer) {
        info.usesLayers.push_back(std::move(layer));
        return *this;
    }
    ClassBinder& ExecutionOrder(int order) {
        info.executionOrder = order;
        return *this;
    }

    ClassBinder& Operation(std::string opName, void (T::*fn)()) {
        info.operations.push_back({std::move(opName), ArgKind::None, [fn](Object* o, const void*) { (Cast(o)->*fn)(); }});
        return *this;
    }
    // One argument: EventPayload (by const reference), int, float, bool, text
    // (std::string or std::string_view) or a pointer to a bound type.
    template <class A>
    ClassBinder& Operation(std::string opName, void (T::*fn)(A)) {
        using V = std::remove_cvref_t<A>;
        OperationInfo op{std::move(opName), KindOf<V>(), nullptr, {}};
        if constexpr (std::is_pointer_v<V>) {
            // Object references arrive as Object*; the operation sees null for a wrong type.
            op.invoke = [fn](Object* o, const void* a) {
                Object* arg = *static_cast<Object* const*>(a);
                (Cast(o)->*fn)(dynamic_cast<V>(arg));
            };
            op.argTarget = RefTarget::Of<std::remove_cv_t<std::remove_pointer_t<V>>>();
        } else if constexpr (std::is_same_v<V, std::string_view>) {
            // Text constants are held as std::string.
            op.invoke = [fn](Object* o, const void* a) { (Cast(o)->*fn)(std::string_view(*static_cast<const std::string*>(a))); };
        } else {
            op.invoke = [fn](Object* o, const void* a) { (Cast(o)->*fn)(*static_cast<const V*>(a)); };
        }
        info.operations.push_back(std::move(op));
        return *this;
    }

private:
    static T* Cast(Object* o) { return static_cast<T*>(o); }
    template <class V>
    static constexpr ArgKind KindOf();
    ClassInfo& info;
};

class EventPayload;
class GameObject;
class Component;
class Asset;

template <class T>
template <class V>
constexpr ArgKind ClassBinder<T>::KindOf() {
    if constexpr (std::is_same_v<V, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<V, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<V, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) return ArgKind::Text;
    else if constexpr (std::is_same_v<V, EventPayload>) return ArgKind::Payload;
    else {
        static_assert(std::is_pointer_v<V>, "an operation takes nothing, an EventPayload, int, float, bool, text or an object pointer");
        return ArgKind::ObjectRef;
    }
}

// A component class ObjectRecycler may hand out again: assignable, and not marked
// `static constexpr bool kKeptFromRecycling = true;` (a class that owns something only
// moved, such as a list of unique_ptr, which the assignable test cannot see through).
template <class T>
concept RecycledClass = std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                        std::is_copy_assignable_v<T> && !requires { T::kKeptFromRecycling; };

// Registers T under `name` with Base's binding as its base. T must be default
// constructible unless abstract.
template <class T, class Base>
ClassBinder<T> BindClass(std::string name) {
    ClassInfo& info = ClassDB::Register(std::move(name));
    if constexpr (!std::is_same_v<Base, void>) info.base = Base::StaticClass();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Object>(new T()); };
    if constexpr (RecycledClass<T>)
        info.assign = [](Object& d, const Object& s) { static_cast<T&>(d) = static_cast<const T&>(s); };
    info.upcast = [](Object* o) -> void* { return static_cast<T*>(o); };
    info.isComponent = std::is_base_of_v<Component, T> || std::is_same_v<Component, T>;
    info.type = &typeid(T);
    if constexpr (std::is_base_of_v<Component, T>) info.hooks = HookProbe<T>::Mask();
    info.isAsset = std::is_base_of_v<Asset, T> || std::is_same_v<Asset, T>;
    return ClassBinder<T>(info);
}

// Copies every bound field (base fields included) from src to dst of the same class.
void CopyFields(const ClassInfo& cls, const Object& src, Object& dst);
// CopyFields without OnFieldsWritten: the values only, as a newly made object holds them.
void AssignFields(const ClassInfo& cls, const Object& src, Object& dst);
// AssignFields for the bound fields whose TypeOps kind is `kind` ("ref", ...) only.
void AssignFieldsOfKind(const ClassInfo& cls, const Object& src, Object& dst, std::string_view kind);
// Exchanges every bound field (base fields included) of a and b, of the same class.
void SwapFields(const ClassInfo& cls, Object& a, Object& b);
// The same for the fields not marked Private.
void CopyPublicFields(const ClassInfo& cls, const Object& src, Object& dst);
// Points every bound reference of obj found in remap at its copy.
void RemapFields(const ClassInfo& cls, Object& obj, const RefRemap& remap);
// Reads a JSON object of field values (base fields included) into obj. Fields
// left out keep their values; unknown names, wrong types, values outside a
// field's range, and Required or LayerName fields whose value (authored or kept)
// breaks the rule are reported through the reader.
void ReadFields(const ClassInfo& cls, Object& obj, const nlohmann::json& values, JsonReader& reader);
// Every bound field of obj (base fields included) as a JSON object.
nlohmann::json WriteFields(const ClassInfo& cls, const Object& obj, const JsonWriter& writer);

} // namespace sb

// Declares the binding of a type: put in the class body.
#define SB_CLASS(Type)                                                                                   \
public:                                                                                                  \
    static const ::sb::ClassInfo* StaticClass();                                                         \
    const ::sb::ClassInfo* GetClass() const override { return StaticClass(); }                           \
    static void Bind(::sb::ClassBinder<Type>& b);                                                        \
    template <class>                                                                                     \
    friend struct ::sb::HookProbe;                                                                       \
                                                                                                         \
private:

// Defines StaticClass: put in the source file. Registration itself is explicit
// (RegisterEngineTypes, RegisterGameTypes) so nothing depends on static
// initialisation order or on the linker keeping an unreferenced file.
#define SB_REGISTER(Type, Base)                                                                          \
    const ::sb::ClassInfo* Type::StaticClass() {                                                         \
        static const ::sb::ClassInfo* info = [] {                                                        \
            auto b = ::sb::BindClass<Type, Base>(#Type);                                                 \
            Type::Bind(b);                                                                               \
            return ::sb::ClassDB::Find(#Type);                                                           \
        }();                                                                                             \
        return info;                                                                                     \
    }
