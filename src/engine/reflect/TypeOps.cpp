/*
 * Converts bound values to and from JSON, one Read and Write pair per type, with ReadStructFields
 * and WriteStructFields applying them to whole records through each field's ops. Readers return no
 * result: they report through the JsonReader, and callers compare its ErrorCount before and after.
 * A value of the wrong type or one that does not fit leaves the target unchanged, while a number
 * outside the editor range is reported and still stored. The reader also carries the current
 * field's range, which ReadStructFields sets before each read and puts back afterwards.
 */
#include "engine/reflect/TypeOps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace sb {
namespace {
using nlohmann::json;

// Below 1e15 a whole number has at most 15 digits and a sign, which fits the buffer. Other values
// take the short form, so 0.25 prints as "0.25".
std::string Num(double v) {
    char buf[32];
    // Whole numbers in full: "2147483647", not "2.14748e+09".
    if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Returns void so that the void readers can report and leave in one return statement.
void WrongType(const json& j, const char* expected, JsonReader& r) {
    r.Error(std::string("expected ") + expected + ", got " + JsonTypeName(j));
}

// Values outside the editor range are a content error, as in the editor.
void CheckRange(double v, JsonReader& r) {
    // Both bounds are allowed values, and a reader with no range set accepts anything. This only
    // reports; the caller goes on to store the value.
    if (r.range && r.range->has && (v < r.range->min || v > r.range->max))
        r.Error("value " + Num(v) + " is outside the range [" + Num(r.range->min) + ", " + Num(r.range->max) + "]");
}

// Does not look at the editor range: the float reader does that itself, and vectors, colours and
// curve keys go without it.
bool ReadFloatValue(const json& j, JsonReader& r, float& out) {
    if (!j.is_number()) {
        WrongType(j, "a number", r);
        return false;
    }
    double d = j.get<double>();
    // Tested as a double, before the cast, because converting a double beyond the float range is
    // undefined. 1e39 is refused here, as FLT_MAX is about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
        r.Error("number " + JsonShort(j) + " does not fit a 32-bit float");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// An array of exactly n numbers.
template <int N>
bool ReadFloats(const json& j, JsonReader& r, float (&out)[N], const char* what) {
    // On failure some elements of out may be unset or already overwritten, so callers use it only
    // when the result is true.
    if (!j.is_array() || j.size() != N) {
        r.Error(std::string("expected ") + what + ", got " + (j.is_array() ? "an array of " + std::to_string(j.size()) : JsonTypeName(j)));
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < N; ++i) {
        auto step = r.At(i);
        // The read stands before "&& ok" so that it runs even after a failure, and each bad
        // element gets its own error.
        ok = ReadFloatValue(j[i], r, out[i]) && ok;
    }
    return ok;
}

const EnumInfo& WrapModes() {
    static const EnumInfo info = MakeEnumInfo<Curve::WrapMode>(
        "WrapMode", {{"Clamp", Curve::WrapMode::Clamp}, {"Loop", Curve::WrapMode::Loop}, {"PingPong", Curve::WrapMode::PingPong}});
    return info;
}

// A tangent is a number, or "Infinity" / "-Infinity" for a step.
bool ReadTangent(const json& j, JsonReader& r, float& out) {
    // JSON has no literal for infinity, so the two step tangents travel as strings.
    if (j.is_string()) {
        if (j == "Infinity") out = std::numeric_limits<float>::infinity();
        else if (j == "-Infinity") out = -std::numeric_limits<float>::infinity();
        else {
            r.Error("expected a number, \"Infinity\" or \"-Infinity\", got " + JsonShort(j));
            return false;
        }
        return true;
    }
    return ReadFloatValue(j, r, out);
}

// The library dumps an infinite number as null, which ReadTangent would refuse; the strings make a
// step survive writing and reading back.
json WriteTangent(float t) {
    if (std::isinf(t)) return t > 0 ? "Infinity" : "-Infinity";
    return t;
}
} // namespace

void TypeTraits<bool>::Read(bool& v, const json& j, JsonReader& r) {
    if (!j.is_boolean()) return WrongType(j, "true or false", r);
    v = j.get<bool>();
}
void TypeTraits<bool>::Write(const bool& v, json& out, const JsonWriter&) { out = v; }

// A whole number written with an exponent ("1e23") reads as a float: it is a
// whole number all the same, and one outside [lo, hi] does not fit.
static bool IsWholeOutside(const json& j, double lo, double hi) {
    // The parser also turns an integer too large for 64 bits into a float, so a long run of digits
    // is caught here too and is reported as not fitting. A fraction such as 2.5 gives false and
    // gets the caller's type error.
    if (!j.is_number_float()) return false;
    const double d = j.get<double>();
    return std::isfinite(d) && d == std::floor(d) && (d < lo || d > hi);
}

void TypeTraits<int>::Read(int& v, const json& j, JsonReader& r) {
    if (IsWholeOutside(j, INT32_MIN, INT32_MAX)) return r.Error("number " + JsonShort(j) + " does not fit a 32-bit integer");
    if (!j.is_number_integer()) return WrongType(j, "a whole number", r);
    // An unsigned value is compared as unsigned because converting it first could wrap:
    // 18446744073709551615 would become -1 and pass the test. Signed values are checked against
    // both ends.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)
                               : (j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX))
        return r.Error("number " + JsonShort(j) + " does not fit a 32-bit integer");
    int value = static_cast<int>(j.get<int64_t>());
    CheckRange(value, r);
    v = value;
}
void TypeTraits<int>::Write(const int& v, json& out, const JsonWriter&) { out = v; }

void TypeTraits<uint32_t>::Read(uint32_t& v, const json& j, JsonReader& r) {
    if (IsWholeOutside(j, 0, UINT32_MAX)) return r.Error("number " + JsonShort(j) + " does not fit an unsigned 32-bit integer");
    if (!j.is_number_integer()) return WrongType(j, "a whole number", r);
    // The parser stores a whole number without a minus sign as unsigned, so -1 arrives as signed
    // and is refused here before any conversion could wrap it.
    if (!j.is_number_unsigned() || j.get<uint64_t>() > UINT32_MAX)
        return r.Error("number " + JsonShort(j) + " does not fit an unsigned 32-bit integer");
    auto value = static_cast<uint32_t>(j.get<uint64_t>());
    CheckRange(value, r);
    v = value;
}
void TypeTraits<uint32_t>::Write(const uint32_t& v, json& out, const JsonWriter&) { out = v; }

void TypeTraits<float>::Read(float& v, const json& j, JsonReader& r) {
    float value = 0;
    if (!ReadFloatValue(j, r, value)) return;
    CheckRange(value, r);
    v = value;
}
void TypeTraits<float>::Write(const float& v, json& out, const JsonWriter&) { out = v; }

void TypeTraits<double>::Read(double& v, const json& j, JsonReader& r) {
    if (!j.is_number()) return WrongType(j, "a number", r);
    double value = j.get<double>();
    // A double needs no size limit, only a finite value.
    if (!std::isfinite(value)) return r.Error("number " + JsonShort(j) + " is not finite");
    CheckRange(value, r);
    v = value;
}
void TypeTraits<double>::Write(const double& v, json& out, const JsonWriter&) { out = v; }

void TypeTraits<std::string>::Read(std::string& v, const json& j, JsonReader& r) {
    if (!j.is_string()) return WrongType(j, "a string", r);
    v = j.get<std::string>();
}
void TypeTraits<std::string>::Write(const std::string& v, json& out, const JsonWriter&) { out = v; }

void TypeTraits<Vec2>::Read(Vec2& v, const json& j, JsonReader& r) {
    float f[2];
    // The vector is assigned only after both numbers have been read, so a bad element never leaves
    // it half changed.
    if (ReadFloats(j, r, f, "[x, y]")) v = Vec2(f[0], f[1]);
}
void TypeTraits<Vec2>::Write(const Vec2& v, json& out, const JsonWriter&) { out = {v.x, v.y}; }

void TypeTraits<Vec3>::Read(Vec3& v, const json& j, JsonReader& r) {
    float f[3];
    if (ReadFloats(j, r, f, "[x, y, z]")) v = Vec3(f[0], f[1], f[2]);
}
void TypeTraits<Vec3>::Write(const Vec3& v, json& out, const JsonWriter&) { out = {v.x, v.y, v.z}; }

void TypeTraits<Vec4>::Read(Vec4& v, const json& j, JsonReader& r) {
    float f[4];
    if (ReadFloats(j, r, f, "[x, y, z, w]")) v = Vec4(f[0], f[1], f[2], f[3]);
}
void TypeTraits<Vec4>::Write(const Vec4& v, json& out, const JsonWriter&) { out = {v.x, v.y, v.z, v.w}; }

// Rotations are authored as the editor shows them: Euler angles in degrees.
void TypeTraits<Quat>::Read(Quat& v, const json& j, JsonReader& r) {
    float f[3];
    if (ReadFloats(j, r, f, "Euler angles [x, y, z] in degrees")) v = Euler(Vec3(f[0], f[1], f[2]));
}
void TypeTraits<Quat>::Write(const Quat& v, json& out, const JsonWriter&) {
    // Many Euler triples describe one rotation, so the angles written need not be the ones that
    // were authored, though they stand for the same orientation.
    Vec3 e = EulerAngles(v);
    out = {e.x, e.y, e.z};
}

void TypeTraits<Rgba>::Read(Rgba& v, const json& j, JsonReader& r) {
    float f[4];
    if (!ReadFloats(j, r, f, "a colour [r, g, b, a]")) return;
    // 0 and 1 are both allowed. The first channel outside them ends the read with v unchanged, and
    // the guard makes the error point at that channel.
    for (size_t i = 0; i < 4; ++i)
        if (f[i] < 0.0f || f[i] > 1.0f) {
            auto step = r.At(i);
            return r.Error("colour channel " + Num(f[i]) + " is outside 0..1");
        }
    v = Rgba{f[0], f[1], f[2], f[3]};
}
void TypeTraits<Rgba>::Write(const Rgba& v, json& out, const JsonWriter&) { out = {v.r, v.g, v.b, v.a}; }

// Builds a fresh curve and moves it into v at the end, so whatever the JSON leaves out takes a new
// Curve's default, not the value v had. An unknown top-level key or a "keys" that is no array
// leaves v untouched, while a bad wrap mode or a bad key is reported and skipped and the rest of
// the curve is still stored.
void TypeTraits<Curve>::Read(Curve& v, const json& j, JsonReader& r) {
    if (!j.is_object()) return WrongType(j, "a curve object {\"keys\": [...]}", r);
    if (!CheckKeys(j, {"keys", "preWrap", "postWrap"}, r, "a curve")) return;
    Curve out;
    for (const char* wrap : {"preWrap", "postWrap"}) {
        if (!j.contains(wrap)) continue;
        auto step = r.At(wrap);
        int64_t mode = 0;
        size_t before = r.ErrorCount();
        ReadEnumValue(mode, WrapModes(), j[wrap], r);
        // The second letter tells the two names apart: 'r' in "preWrap", 'o' in "postWrap". A mode
        // that failed to read keeps the default.
        if (r.ErrorCount() == before) (wrap[1] == 'r' ? out.preWrap : out.postWrap) = static_cast<Curve::WrapMode>(mode);
    }
    if (j.contains("keys")) {
        auto keysStep = r.At("keys");
        const json& keys = j["keys"];
        if (!ExpectArray(keys, r)) return;
        for (size_t i = 0; i < keys.size(); ++i) {
            auto step = r.At(i);
            const json& k = keys[i];
            if (!k.is_object()) {
                WrongType(k, "a key {\"time\", \"value\", \"inTangent\", \"outTangent\"}", r);
                continue;
            }
            if (!CheckKeys(k, {"time", "value", "inTangent", "outTangent"}, r, "a curve key")) continue;
            // Tangents are optional and keep Keyframe's defaults when left out; time and value are
            // required.
            Keyframe key;
            bool ok = true;
            for (const char* name : {"time", "value"}) {
                // A missing key is reported at the key object, which is in the file.
                if (!k.contains(name)) {
                    r.Error(std::string("a curve key needs \"") + name + "\"");
                    ok = false;
                    continue;
                }
                auto fieldStep = r.At(name);
                // The first letter picks the target, 't' for time and otherwise value. As in
                // ReadFloats, the read comes before "&& ok" so that one pass reports the faults of
                // all of the key's fields.
                ok = ReadFloatValue(k[name], r, name[0] == 't' ? key.time : key.value) && ok;
            }
            if (k.contains("inTangent")) {
                auto s = r.At("inTangent");
                ok = ReadTangent(k["inTangent"], r, key.inTangent) && ok;
            }
            if (k.contains("outTangent")) {
                auto s = r.At("outTangent");
                ok = ReadTangent(k["outTangent"], r, key.outTangent) && ok;
            }
            if (!ok) continue;
            // Equal times would make a zero-length segment.
            if (!out.keys.empty() && key.time <= out.keys.back().time) {
                // The comparison is with the last key kept, not the last one in the file: of times
                // 0, 2, 1, 3 only 1 is dropped, since 3 is then compared with 2.
                auto s = r.At("time");
                r.Error("key times must increase: " + Num(key.time) + " follows " + Num(out.keys.back().time));
                continue;
            }
            out.keys.push_back(key);
        }
    }
    v = std::move(out);
}
void TypeTraits<Curve>::Write(const Curve& v, json& out, const JsonWriter&) {
    json keys = json::array();
    for (const Keyframe& k : v.keys)
        keys.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", WriteTangent(k.inTangent)},
                        {"outTangent", WriteTangent(k.outTangent)}});
    // A list whose elements are all pairs starting with a string becomes a JSON object, here one
    // with the member "keys". This assignment replaces out, so the wrap modes have to be added
    // after it.
    out = {{"keys", keys}};
    WriteEnumValue(static_cast<int64_t>(v.preWrap), WrapModes(), out["preWrap"]);
    WriteEnumValue(static_cast<int64_t>(v.postWrap), WrapModes(), out["postWrap"]);
}

// Leaves value alone on failure. A list is accepted only for flag sets: each element goes through
// this same function and the results are combined with OR, so names for 1 and 4 give 5 and an
// empty list gives 0.
void ReadEnumValue(int64_t& value, const EnumInfo& info, const json& j, JsonReader& r) {
    if (info.flags && j.is_array()) {
        int64_t combined = 0;
        size_t before = r.ErrorCount();
        for (size_t i = 0; i < j.size(); ++i) {
            auto step = r.At(i);
            int64_t one = 0;
            ReadEnumValue(one, info, j[i], r);
            combined |= one;
        }
        // One bad name rejects the whole list, so a partial combination is never stored.
        if (r.ErrorCount() == before) value = combined;
        return;
    }
    if (!j.is_string())
        return r.Error("expected a " + info.name + " name (" + info.Names() + ")" + (info.flags ? " or a list of them" : "") +
                       ", got " + JsonTypeName(j));
    auto v = info.ValueOf(j.get<std::string>());
    if (!v) return r.Error("unknown " + info.name + " " + JsonShort(j) + " (values: " + info.Names() + ")");
    value = *v;
}

// An exact name wins, even for a flag combination. Otherwise a flag set is split into its
// single-bit names: with A = 1, B = 2, AB = 3 and C = 4, the value 3 writes "AB" and 7 writes
// ["A", "B", "C"], passing over AB because it has two bits. A zero that has no name writes an
// empty list, which reads back as zero.
void WriteEnumValue(int64_t value, const EnumInfo& info, json& out) {
    if (const std::string* n = info.NameOf(value)) out = *n;
    else if (info.flags) {
        out = json::array();
        for (auto& [name, bits] : info.values)
            if (bits != 0 && (bits & (bits - 1)) == 0 && (value & bits) == bits) out.push_back(name);
    }
    else out = value; // a number no value names; only code can set one
}

// Null is returned both for an authored null and for a failure; cleared is true only for the
// first, so the caller can tell emptying the reference from an error that has been reported.
Object* ReadRef(const json& j, const RefTarget& want, JsonReader& r, bool& cleared) {
    cleared = j.is_null();
    if (cleared) return nullptr;
    if (!r.refs) {
        r.Error("a reference cannot be resolved here");
        return nullptr;
    }
    return r.refs->Resolve(j, want, r);
}

// A null reference is written as JSON null, the form ReadRef takes as cleared.
void WriteRef(const Object* o, json& out, const JsonWriter& w) {
    if (!o) out = nullptr;
    else if (w.refName) w.refName(o, out);
    else out = {{"name", o->name}};
}

bool ExpectArray(const json& j, JsonReader& r) {
    if (j.is_array()) return true;
    WrongType(j, "an array", r);
    return false;
}

namespace {
std::string FieldList(const std::vector<FieldInfo>& fields) {
    std::string s;
    for (const FieldInfo& f : fields) s += (s.empty() ? "" : ", ") + f.name;
    return s.empty() ? "none" : s;
}
} // namespace

// Checks the value a field ends up with, whether it was read from values or kept from before. A
// field whose read failed is skipped: it has its error already, and the value it still holds is
// not what the content asked for.
void CheckFieldRules(const FieldInfo& f, const void* value, const json& values, bool readFailed, JsonReader& r) {
    if ((!f.required && !f.layerName) || readFailed) return;
    const bool authored = values.is_object() && values.contains(f.name);
    // The guard exists only when the field is in the file; otherwise the error is reported at the
    // enclosing record, since a pointer to the missing field would lead nowhere.
    std::optional<JsonReader::Step> step;
    if (authored) step.emplace(r.At(f.name));
    const std::string name = "\"" + f.name + "\"";
    if (f.required)
        if (const char* missing = f.ops->missing(value))
            r.Error(name + " " + missing + (authored ? "" : " (left out)") + ", and the game cannot do without it");
    // The value comes as an untyped pointer, so the type is compared before the cast to a string.
    // Without a resolver there are no layer names to test against, and the rule is not applied.
    if (f.layerName && r.refs && f.type == &typeid(std::string)) {
        const auto& layer = *static_cast<const std::string*>(value);
        if (!r.refs->IsLayerName(layer))
            r.Error(name + " names the layer \"" + layer + "\"" + (authored ? "" : " (its default)") +
                    ", and no layer has that name (layers are named in ProjectSettings.json)");
    }
}

// Reads the fields present in the JSON, then checks the rules of all declared fields, so a
// required one that was left out is noticed too. Fields absent from the JSON keep the value they
// had in record.
void ReadStructFields(const std::vector<FieldInfo>& fields, void* record, const json& j, JsonReader& r) {
    if (!j.is_object()) return WrongType(j, "an object of fields", r);
    // A field that is itself a record comes back through here and changes the reader's range, so
    // the outer one is saved and put back for the caller.
    const FieldRange* outer = r.range;
    std::vector<const FieldInfo*> failed;
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto step = r.At(it.key());
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : fields)
            if (f.name == it.key()) field = &f;
        if (!field) {
            r.Error("unknown field \"" + it.key() + "\" (fields: " + FieldList(fields) + ")");
            continue;
        }
        r.range = &field->range;
        // The read gives no result, so a raised count is what marks the field as failed; a value
        // outside its range counts too, although it was stored.
        const size_t before = r.ErrorCount();
        field->ops->read(field->Address(record), it.value(), r);
        if (r.ErrorCount() != before) failed.push_back(field);
    }
    r.range = outer;
    // The fields are taken by reference because failed holds their addresses in this same vector;
    // a copy would never be found there.
    for (const FieldInfo& f : fields)
        CheckFieldRules(f, f.Address(record), j, std::find(failed.begin(), failed.end(), &f) != failed.end(), r);
}

// Writes all declared fields, including those that still have their default value. Indexing out by
// name creates the member, which the field's own write then fills.
void WriteStructFields(const std::vector<FieldInfo>& fields, const void* record, json& out, const JsonWriter& w) {
    out = json::object();
    for (const FieldInfo& f : fields) f.ops->write(f.Address(const_cast<void*>(record)), out[f.name], w);
}

} // namespace sb
