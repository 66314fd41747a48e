/*
 * Keeps the reader's place in a JSON document as a stack of escaped tokens, which is joined into a
 * pointer only when an error is recorded. At and Resume push tokens and hand back a Step that pops
 * as many from the end, so guards must end in the reverse order of their making. The other
 * functions render values for messages, check keys and give access to elements.
 */
#include "engine/reflect/JsonIO.h"

#include <nlohmann/json.hpp>

#include "engine/core/EchoText.h"

namespace sb {

std::string ContentError::ToString() const {
    return EchoText(file) + ": " + (pointer.empty() ? std::string("(document)") : EchoText(pointer)) + ": " + EchoText(message, 1000);
}

// The error list is held by pointer and must outlive the reader.
JsonReader::JsonReader(std::string f, std::vector<ContentError>& e, RefResolver* r)
    : refs(r), file(std::move(f)), errors(&e) {
    tokens.reserve(16);
}

JsonReader::Step JsonReader::At(std::string_view key) {
    tokens.emplace_back(EscapePointerToken(key));
    return Step(*this, 1);
}

JsonReader::Step JsonReader::At(size_t index) {
    tokens.push_back(std::to_string(index));
    return Step(*this, 1);
}

// The tokens of a mark were escaped when At pushed them, so they go in unchanged; escaping again
// would turn "~1" into "~01".
JsonReader::Step JsonReader::Resume(const Mark& mark) {
    tokens.insert(tokens.end(), mark.begin(), mark.end());
    return Step(*this, mark.size());
}

std::string JsonReader::Pointer() const { return PointerOf(tokens); }

std::string JsonReader::PointerOf(const Mark& mark) {
    std::string p;
    for (const std::string& t : mark) {
        p += '/';
        p += t;
    }
    return p;
}

// The count belongs to this reader while the list may be shared, so callers detect a failed read
// by comparing ErrorCount before and after it.
void JsonReader::Error(std::string message) {
    ++count;
    errors->push_back({file, Pointer(), std::move(message)});
}

size_t JsonSize(const nlohmann::json& v) { return v.size(); }
const nlohmann::json& JsonAt(const nlohmann::json& a, size_t i) { return a[i]; }
nlohmann::json& JsonAt(nlohmann::json& a, size_t i) { return a[i]; }
void JsonMakeArray(nlohmann::json& v, size_t size) { v = nlohmann::json::array_t(size); }

const char* JsonTypeName(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "an unknown value";
    }
}

namespace {
constexpr size_t kShortLength = 60;

// Writes v compactly, two levels deep at most, stopping soon after `cap` characters,
// so a huge or deep value costs no more than a small one.
void WriteShort(const nlohmann::json& v, std::string& out, int depth, size_t cap) {
    using nlohmann::json;
    // Cutting at a byte count can split a UTF-8 character, and dump would throw on that by
    // default; the replace handler substitutes the broken bytes.
    auto text = [&](const std::string& s) {
        out += json(s.substr(0, cap)).dump(-1, ' ', false, json::error_handler_t::replace);
    };
    const bool object = v.is_object();
    if (!object && !v.is_array()) {
        if (v.is_string()) text(v.get_ref<const std::string&>());
        else out += v.dump();
        return;
    }
    // From depth 2, {"a":{"b":{"c":1}}} comes out as {"a":{"b":{...}}}. Empty containers go on and
    // print as {} or [].
    if (depth == 0 && !v.empty()) {
        out += object ? "{...}" : "[...]";
        return;
    }
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = v.begin(); it != v.end() && out.size() <= cap; ++it) {
        if (!first) out += ',';
        first = false;
        if (object) {
            text(it.key());
            out += ':';
        }
        WriteShort(it.value(), out, depth - 1, cap);
    }
    out += object ? '}' : ']';
}
} // namespace

std::string JsonShort(const nlohmann::json& v) {
    std::string s;
    WriteShort(v, s, 2, kShortLength);
    if (s.size() > kShortLength) s = s.substr(0, kShortLength - 3) + "...";
    return s;
}

// One pass over the input keeps the "~" of an escape just written from being escaped itself:
// "a/b~c" becomes "a~1b~0c".
std::string EscapePointerToken(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    for (char c : token) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

bool CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed, JsonReader& r,
               std::string_view what) {
    bool ok = true;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed) known = known || it.key() == a;
        if (known) continue;
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        // The guard puts the error at the unknown key rather than at the object, and steps back
        // out before the next key.
        auto step = r.At(it.key());
        r.Error("unknown key \"" + it.key() + "\" in " + std::string(what) + " (known: " + list + ")");
        ok = false;
    }
    return ok;
}

} // namespace sb
