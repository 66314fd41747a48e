#pragma once
// What the engine can do with a value of a bound field's type without knowing
// the type: copy it, point its references into a clone, read it from authored
// JSON and write it back. Every authorable type has a TypeTraits
// specialisation; a field of a type without one does not compile.
//
// JSON forms (docs/CONTENT.md has the whole list): numbers, booleans and
// strings as themselves; vectors [x, y, z]; rotations as Euler degrees
// [x, y, z]; colours [r, g, b, a] in 0..1; enumerations by value name; curves
// {"keys": [{"time", "value", "inTangent", "outTangent"}], "preWrap", "postWrap"};
// lists as arrays; bound records as objects of their fields; references as
// null or a reference object resolved by the reader's RefResolver.
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/JsonIO.h"
#include "engine/reflect/RefRemap.h"
#include "engine/scene/Object.h"

namespace sb {

struct TypeOps {
    const char* kind;                                  // "float", "int", "ref", "list", ...
    void (*copy)(void* dst, const void* src);          // dst = src
    void (*remap)(void* value, const RefRemap& remap); // point refs into a clone's copies
    // Reads authored JSON into the value; problems go to the reader (the value may
    // then be partly written).
    void (*read)(void* value, const nlohmann::json& json, JsonReader& reader);
    void (*write)(const void* value, nlohmann::json& out, const JsonWriter& writer);
    // For a field bound Required: null when the value is there, else what is missing
    // ("is not set", "is an empty list", ...). Types that are always there give null.
    const char* (*missing)(const void* value);
    // Exchanges two values without copying (their storage changes hands).
    void (*swap)(void* a, void* b);
};

template <class T, class = void>
struct TypeTraits; // specialised below for every authorable type

// dst = src for a list field. Elements that own storage of their own (texts, lists,
// curves) are not freed when dst shrinks but kept, moved, for the next list of that
// element type to grow: a clone copies its template's list over a recycled
// component's, then play often writes a longer one (an obstacle's ease curves), and the
// elements' storage goes round instead of being made anew. Main thread only, as fields are.
template <class V>
void AssignList(V& dst, const V& src) {
    using E = typename V::value_type;
    if constexpr (std::is_trivially_copyable_v<E>) {
        dst = src;
    } else {
        static std::vector<E> spares = [] {
            std::vector<E> s;
            s.reserve(64);
            return s;
        }();
        constexpr size_t kMostSpares = 4096;
        while (dst.size() > src.size()) {
            if (spares.size() < kMostSpares) spares.push_back(std::move(dst.back()));
            dst.pop_back();
        }
        if (dst.capacity() < src.size()) dst.reserve(src.size()); // grown once, not by doubling
        while (dst.size() < src.size() && !spares.empty()) {
            dst.push_back(std::move(spares.back()));
            spares.pop_back();
        }
        dst = src; // element by element now, over storage that is there
    }
}

template <class T>
struct IsList : std::false_type {};
template <class E, class A>
struct IsList<std::vector<E, A>> : std::true_type {};

template <class T>
const TypeOps* OpsOf() {
    static const TypeOps ops{
        TypeTraits<T>::kind,
        [](void* d, const void* s) {
            if constexpr (IsList<T>::value) AssignList(*static_cast<T*>(d), *static_cast<const T*>(s));
            else *static_cast<T*>(d) = *static_cast<const T*>(s);
        },
        [](void* v, const RefRemap& m) { TypeTraits<T>::Remap(*static_cast<T*>(v), m); },
        [](void* v, const nlohmann::json& j, JsonReader& r) { TypeTraits<T>::Read(*static_cast<T*>(v), j, r); },
        [](const void* v, nlohmann::json& out, const JsonWriter& w) { TypeTraits<T>::Write(*static_cast<const T*>(v), out, w); },
        [](const void* v) -> const char* {
            if constexpr (requires(const T& t) { TypeTraits<T>::Missing(t); }) return TypeTraits<T>::Missing(*static_cast<const T*>(v));
            else return nullptr;
        },
        [](void* a, void* b) {
            using std::swap;
            swap(*static_cast<T*>(a), *static_cast<T*>(b));
        }};
    return &ops;
}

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
    // Authored but not public (a private field set in the editor): CopyComponent leaves it.
    bool isPrivate = false;
    // The game cannot do without the value: content that leaves it empty is refused.
    bool required = false;
    // A string that names a layer: content naming no layer of the project is refused.
    bool layerName = false;

    void* Address(void* owner) const { return access(owner); }
};

// The binding of one member field (ClassBinder and StructFields build with it).
template <class T, auto Member>
FieldInfo MakeField(std::string fieldName, std::string help) {
    using M = std::remove_reference_t<decltype(std::declval<T&>().*Member)>;
    FieldInfo f;
    f.name = std::move(fieldName);
    f.ops = OpsOf<M>();
    f.type = &typeid(M);
    f.access = [](void* o) -> void* { return &(static_cast<T*>(o)->*Member); };
    f.help = std::move(help);
    return f;
}

struct NoRefs {
    template <class T>
    static void Remap(T&, const RefRemap&) {}
};

// Value types whose JSON form is fixed; Read and Write live in TypeOps.cpp.
#define SB_VALUE_TRAITS(Type, Kind)                                                                      \
    template <>                                                                                          \
    struct TypeTraits<Type> : NoRefs {                                                                   \
        static constexpr const char* kind = Kind;                                                        \
        static void Read(Type& value, const nlohmann::json& json, JsonReader& reader);                   \
        static void Write(const Type& value, nlohmann::json& out, const JsonWriter& writer);             \
    };
SB_VALUE_TRAITS(bool, "bool")
SB_VALUE_TRAITS(int, "int")
SB_VALUE_TRAITS(uint32_t, "uint")
SB_VALUE_TRAITS(float, "float")
SB_VALUE_TRAITS(double, "double")
SB_VALUE_TRAITS(std::string, "string")
SB_VALUE_TRAITS(Vec2, "vec2")
SB_VALUE_TRAITS(Vec3, "vec3")
SB_VALUE_TRAITS(Vec4, "vec4")
SB_VALUE_TRAITS(Quat, "quat")
SB_VALUE_TRAITS(Rgba, "color")
SB_VALUE_TRAITS(Curve, "curve")
#undef SB_VALUE_TRAITS

// Enumerations by value name; the enum must declare EnumInfoOf (EnumInfo.h).
void ReadEnumValue(int64_t& value, const EnumInfo& info, const nlohmann::json& json, JsonReader& reader);
void WriteEnumValue(int64_t value, const EnumInfo& info, nlohmann::json& out);

template <class E>
struct TypeTraits<E, std::enable_if_t<std::is_enum_v<E>>> : NoRefs {
    static constexpr const char* kind = "enum";
    static void Read(E& value, const nlohmann::json& json, JsonReader& reader) {
        int64_t v = static_cast<int64_t>(value);
        size_t before = reader.ErrorCount();
        ReadEnumValue(v, EnumInfoOf(E{}), json, reader);
        if (reader.ErrorCount() == before) value = static_cast<E>(v);
    }
    static void Write(const E& value, nlohmann::json& out, const JsonWriter&) {
        WriteEnumValue(static_cast<int64_t>(value), EnumInfoOf(E{}), out);
    }
};

template <class T>
RefTarget RefTarget::Of() {
    return {[]() -> const char* {
                if constexpr (requires { T::StaticClass(); }) return T::StaticClass()->name.c_str();
                else return "object";
            },
            [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }};
}

// Null JSON clears the reference; anything else goes to the reader's resolver.
Object* ReadRef(const nlohmann::json& json, const RefTarget& want, JsonReader& reader, bool& cleared);
void WriteRef(const Object* object, nlohmann::json& out, const JsonWriter& writer);

template <class T>
struct TypeTraits<Ref<T>> {
    static constexpr const char* kind = "ref";
    static void Remap(Ref<T>& r, const RefRemap& m) {
        auto it = m.find(r.GetObject());
        if (it != m.end()) r = Ref<T>(static_cast<T*>(it->second));
    }
    static void Read(Ref<T>& r, const nlohmann::json& json, JsonReader& reader) {
        bool cleared = false;
        Object* o = ReadRef(json, RefTarget::Of<T>(), reader, cleared);
        if (cleared) r = nullptr;
        else if (o) r = Ref<T>(dynamic_cast<T*>(o));
    }
    static void Write(const Ref<T>& r, nlohmann::json& out, const JsonWriter& w) { WriteRef(r.GetObject(), out, w); }
    static const char* Missing(const Ref<T>& r) { return r.GetObject() ? nullptr : "is not set"; }
};

// False (after reporting) when json is not an array.
bool ExpectArray(const nlohmann::json& json, JsonReader& reader);

template <class T>
struct TypeTraits<std::vector<T>> {
    static constexpr const char* kind = "list";
    static void Remap(std::vector<T>& v, const RefRemap& m) {
        for (auto& e : v) TypeTraits<T>::Remap(e, m);
    }
    static void Read(std::vector<T>& v, const nlohmann::json& json, JsonReader& reader) {
        if (!ExpectArray(json, reader)) return;
        std::vector<T> out(JsonSize(json));
        for (size_t i = 0; i < out.size(); ++i) {
            auto step = reader.At(i);
            TypeTraits<T>::Read(out[i], JsonAt(json, i), reader);
        }
        v = std::move(out);
    }
    static void Write(const std::vector<T>& v, nlohmann::json& out, const JsonWriter& w) {
        JsonMakeArray(out, v.size());
        for (size_t i = 0; i < v.size(); ++i) TypeTraits<T>::Write(v[i], JsonAt(out, i), w);
    }
    static const char* Missing(const std::vector<T>& v) {
        if (v.empty()) return "is an empty list";
        if constexpr (requires(const T& t) { TypeTraits<T>::Missing(t); })
            for (const T& e : v)
                if (TypeTraits<T>::Missing(e)) return "holds an empty element";
        return nullptr;
    }
};

// A plain record with bound fields (a list element, a nested setting) declares
// `static const std::vector<FieldInfo>& Fields();`, built with StructFields<T>.
template <class T>
concept BoundStruct = requires { { T::Fields() } -> std::same_as<const std::vector<FieldInfo>&>; };

// Reports a Required field whose value is missing and a LayerName field that names no
// layer (at the field when `values` gives it, else at `values`). Fields whose authored
// value was already reported (`readFailed`) are left alone.
void CheckFieldRules(const FieldInfo& field, const void* value, const nlohmann::json& values, bool readFailed, JsonReader& reader);

// Reads a JSON object of field values into a record; fields left out keep their values.
void ReadStructFields(const std::vector<FieldInfo>& fields, void* record, const nlohmann::json& json, JsonReader& reader);
void WriteStructFields(const std::vector<FieldInfo>& fields, const void* record, nlohmann::json& out, const JsonWriter& writer);

template <BoundStruct T>
struct TypeTraits<T> {
    static constexpr const char* kind = "struct";
    static void Remap(T& v, const RefRemap& m) {
        for (const FieldInfo& f : T::Fields()) f.ops->remap(f.Address(&v), m);
    }
    static void Read(T& v, const nlohmann::json& json, JsonReader& reader) {
        ReadStructFields(T::Fields(), &v, json, reader);
    }
    static void Write(const T& v, nlohmann::json& out, const JsonWriter& w) { WriteStructFields(T::Fields(), &v, out, w); }
};

template <class T>
class StructFields {
public:
    template <auto Member>
    StructFields& Field(std::string fieldName, std::string help = {}) {
        fields.push_back(MakeField<T, Member>(std::move(fieldName), std::move(help)));
        return *this;
    }
    StructFields& Range(double min, double max) {
        fields.back().range = {true, min, max};
        return *this;
    }
    StructFields& Required() {
        fields.back().required = true;
        return *this;
    }
    StructFields& LayerName() {
        fields.back().layerName = true;
        return *this;
    }
    std::vector<FieldInfo> fields;
};

} // namespace sb
