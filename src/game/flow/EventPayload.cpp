#include "game/flow/EventPayload.h"

#include <string>

#include "engine/core/Log.h"

namespace sb {

const EventPayload& EventPayload::Empty() {
    static const EventPayload empty;
    return empty;
}

namespace {
template <class T>
std::optional<T> Read(const EventPayload& p, std::optional<T> v, size_t i, std::string_view reader, const char* type) {
    if (!v) {
        Log::Error(std::string(reader) + ": payload element " + std::to_string(i) + " is not " + type + " (payload has " +
                   std::to_string(p.Count()) + " elements)");
    }
    return v;
}
} // namespace

std::optional<int32_t> EventPayload::ReadInt(size_t i, std::string_view reader) const {
    return Read(*this, Int(i), i, reader, "an integer");
}
std::optional<bool> EventPayload::ReadBool(size_t i, std::string_view reader) const {
    return Read(*this, Bool(i), i, reader, "a boolean");
}
std::optional<float> EventPayload::ReadFloat(size_t i, std::string_view reader) const {
    return Read(*this, Float(i), i, reader, "a float");
}

} // namespace sb
