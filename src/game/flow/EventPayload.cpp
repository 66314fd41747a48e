/*
 * Provides the shared empty payload and the reporting readers. The three public readers go through
 * one template, which checks the index first and the held type second, and logs why it returns
 * nothing.
 */
#include "game/flow/EventPayload.h"

#include <string>

#include "engine/core/Log.h"

namespace sb {

const EventPayload& EventPayload::Empty() {
    static const EventPayload empty;
    return empty;
}

namespace {
const char* TypeName(const EventPayload::Value& v) {
    switch (v.index()) {
    // The indices follow the order of types in EventPayload::Value; reordering the variant means
    // reordering these.
    case 0: return "an integer";
    case 1: return "a boolean";
    default: return "a float";
    }
}

// Types are matched exactly, without conversion: an integer 1 read as a float is an error. The
// count check must come first, as At does not check its index.
template <class T>
std::optional<T> Read(const EventPayload& p, size_t i, std::string_view reader, const char* wanted) {
    if (i >= p.Count()) {
        Log::Error(std::string(reader) + ": payload element " + std::to_string(i) + " is missing (the payload has " +
                   std::to_string(p.Count()) + (p.Count() == 1 ? " element)" : " elements)"));
        return std::nullopt;
    }
    if (const T* v = std::get_if<T>(&p.At(i))) return *v;
    Log::Error(std::string(reader) + ": payload element " + std::to_string(i) + " holds " + TypeName(p.At(i)) + ", not " +
               wanted);
    return std::nullopt;
}
} // namespace

std::optional<int32_t> EventPayload::ReadInt(size_t i, std::string_view reader) const {
    return Read<int32_t>(*this, i, reader, "an integer");
}
std::optional<bool> EventPayload::ReadBool(size_t i, std::string_view reader) const {
    return Read<bool>(*this, i, reader, "a boolean");
}
std::optional<float> EventPayload::ReadFloat(size_t i, std::string_view reader) const {
    return Read<float>(*this, i, reader, "a float");
}

} // namespace sb
