#pragma once
// Class binding: each component and data-asset type declares, in one static
// Bind function of its own, its type name and its authored fields. Cloning,
// CopyComponent and content loading all work from this list.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace sb {

// Maps objects of a cloned tree to their copies.
using RefRemap = std::unordered_map<const Object*, Object*>;

// What the engine can do with a value of one field type, without knowing it.
struct TypeOps {
    const char* kind;                                  // "float", "int", "ref", "list", ...
    void (*copy)(void* dst, const void* src);          // dst = src
    void (*remap)(void* value, const RefRemap& remap); // point refs into a clone's copies
};

template <class T, class = void>
struct TypeTraits; // specialised below for every authorable type

template <class T>
const TypeOps* OpsOf() {
    static const TypeOps ops{TypeTraits<T>::kind, [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); },
                             [](void* v, const RefRemap& m) { TypeTraits<T>::Remap(*static_cast<T*>(v), m); }};
    return &ops;
}

struct NoRefs {
    template <class T>
    static void Remap(T&, const RefRemap&) {}
};

template <> struct TypeTraits<bool> : NoRefs { static constexpr const char* kind = "bool"; };
template <> struct TypeTraits<int> : NoRefs { static constexpr const char* kind = "int"; };
template <> struct TypeTraits<float> : NoRefs { static constexpr const char* kind = "float"; };
template <> struct TypeTraits<std::string> : NoRefs { static constexpr const char* kind = "string"; };
template <> struct TypeTraits<Vec2> : NoRefs { static constexpr const char* kind = "vec2"; };
template <> struct TypeTraits<Vec3> : NoRefs { static constexpr const char* kind = "vec3"; };
template <> struct TypeTraits<Quat> : NoRefs { static constexpr const char* kind = "quat"; };
template <> struct TypeTraits<Rgba> : NoRefs { static constexpr const char* kind = "color"; };
template <> struct TypeTraits<Curve> : NoRefs { static constexpr const char* kind = "curve"; };
template <class E>
struct TypeTraits<E, std::enable_if_t<std::is_enum_v<E>>> : NoRefs { static constexpr const char* kind = "enum"; };

template <class T>
struct TypeTraits<Ref<T>> {
    static constexpr const char* kind = "ref";
    static void Remap(Ref<T>& r, const RefRemap& m) {
        auto it = m.find(r.GetObject());
        if (it != m.end()) r = Ref<T>(static_cast<T*>(it->second));
    }
};

template <class T>
struct TypeTraits<std::vector<T>> {
    static constexpr const char* kind = "list";
    static void Remap(std::vector<T>& v, const RefRemap& m) {
        for (auto& e : v) TypeTraits<T>::Remap(e, m);
    }
};

struct FieldRange {
    bool has = false;
    double min = 0, max = 0;
};

class FieldInfo {
public:
    std::string name;
    const TypeOps* ops = nullptr;
    void* (*access)(void* owner) = nullptr; // owner is the bound type, already cast
    const std::type_info* type = nullptr;
    FieldRange range;
    std::string help;   // editor help text
    std::string header; // editor heading above the field
    bool readOnly = false;

    void* Address(void* owner) const { return access(owner); }
};

// A plain record with bound fields (a list element, a nested setting) declares
// `static const std::vector<FieldInfo>& Fields();`, built with StructFields<T>.
template <class T>
concept BoundStruct = requires { { T::Fields() } -> std::same_as<const std::vector<FieldInfo>&>; };

template <BoundStruct T>
struct TypeTraits<T> {
    static constexpr const char* kind = "struct";
    static void Remap(T& v, const RefRemap& m) {
        for (const FieldInfo& f : T::Fields()) f.ops->remap(f.Address(&v), m);
    }
};

template <class T>
class StructFields {
public:
    template <auto Member>
    StructFields& Field(std::string fieldName, std::string help = {}) {
        using M = std::remove_reference_t<decltype(std::declval<T&>().*Member)>;
        FieldInfo f;
        f.name = std::move(fieldName);
        f.ops = OpsOf<M>();
        f.type = &typeid(M);
        f.access = [](void* o) -> void* { return &(static_cast<T*>(o)->*Member); };
        f.help = std::move(help);
        fields.push_back(std::move(f));
        return *this;
    }
    StructFields& Range(double min, double max) {
        fields.back().range = {true, min, max};
        return *this;
    }
    std::vector<FieldInfo> fields;
};

// The operation kinds that wiring and buttons may call.
enum class ArgKind { None, Payload, Int, Float, Bool, Text, ObjectRef };

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Type-erased invoker: owner is the bound object; arg points at the value
    // of the kind above (nullptr for None).
    std::function<void(Object* owner, const void* arg)> invoke;
};

class ClassInfo {
public:
    std::string name;
    const ClassInfo* base = nullptr;
    std::function<std::unique_ptr<Object>()> create; // null for abstract types
    std::vector<FieldInfo> fields;                    // own fields only; see AllFields
    std::vector<OperationInfo> operations;
    // Cast from Object* to the start of the bound type (multiple inheritance safe).
    void* (*upcast)(Object*) = nullptr;
    bool isComponent = false;
    bool isAsset = false;
    int executionOrder = 0; // creation hooks run in this order at a scene load

    bool IsA(const ClassInfo* other) const;
    // Base fields first.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view opName) const;
    // The overload of that name taking that kind of argument.
    const OperationInfo* FindOperation(std::string_view opName, ArgKind arg) const;
};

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
        using M = std::remove_reference_t<decltype(std::declval<T&>().*Member)>;
        FieldInfo f;
        f.name = std::move(fieldName);
        f.ops = OpsOf<M>();
        f.type = &typeid(M);
        f.access = [](void* o) -> void* { return &(static_cast<T*>(o)->*Member); };
        f.help = std::move(help);
        info.fields.push_back(std::move(f));
        return *this;
    }
    // Editor range of the last field; values outside it are a content error.
    ClassBinder& Range(double min, double max) {
        info.fields.back().range = {true, min, max};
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
    ClassBinder& ExecutionOrder(int order) {
        info.executionOrder = order;
        return *this;
    }

    ClassBinder& Operation(std::string opName, void (T::*fn)()) {
        info.operations.push_back({std::move(opName), ArgKind::None, [fn](Object* o, const void*) { (Cast(o)->*fn)(); }});
        return *this;
    }
    template <class A>
    ClassBinder& Operation(std::string opName, void (T::*fn)(A)) {
        using V = std::remove_cvref_t<A>;
        if constexpr (std::is_pointer_v<V>) {
            // Object references arrive as Object*; the operation sees null for a wrong type.
            info.operations.push_back({std::move(opName), ArgKind::ObjectRef, [fn](Object* o, const void* a) {
                                           Object* arg = *static_cast<Object* const*>(a);
                                           (Cast(o)->*fn)(dynamic_cast<V>(arg));
                                       }});
        } else {
            info.operations.push_back({std::move(opName), KindOf<V>(),
                                       [fn](Object* o, const void* a) { (Cast(o)->*fn)(*static_cast<const V*>(a)); }});
        }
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
    else return ArgKind::ObjectRef;
}

// Registers T under `name` with Base's binding as its base. T must be default
// constructible unless abstract.
template <class T, class Base>
ClassBinder<T> BindClass(std::string name) {
    ClassInfo& info = ClassDB::Register(std::move(name));
    if constexpr (!std::is_same_v<Base, void>) info.base = Base::StaticClass();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Object>(new T()); };
    info.upcast = [](Object* o) -> void* { return static_cast<T*>(o); };
    info.isComponent = std::is_base_of_v<Component, T> || std::is_same_v<Component, T>;
    info.isAsset = std::is_base_of_v<Asset, T> || std::is_same_v<Asset, T>;
    return ClassBinder<T>(info);
}

// Copies every bound field (base fields included) from src to dst of the same class.
void CopyFields(const ClassInfo& cls, const Object& src, Object& dst);
// Points every bound reference of obj found in remap at its copy.
void RemapFields(const ClassInfo& cls, Object& obj, const RefRemap& remap);

} // namespace sb

// Declares the binding of a type: put in the class body.
#define SB_CLASS(Type)                                                                                   \
public:                                                                                                  \
    static const ::sb::ClassInfo* StaticClass();                                                         \
    const ::sb::ClassInfo* GetClass() const override { return StaticClass(); }                           \
    static void Bind(::sb::ClassBinder<Type>& b);                                                        \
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
