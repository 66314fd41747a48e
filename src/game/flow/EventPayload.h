#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace sb {

// The values a channel carries with a raise, in order: 32-bit integers,
// booleans and 32-bit floats. A raise without data passes the one shared empty
// payload and allocates nothing; a payload with data allocates its list once.
class EventPayload {
public:
    using Value = std::variant<int32_t, bool, float>;

    EventPayload() = default;
    EventPayload(std::initializer_list<Value> values) : values(values) {}

    static const EventPayload& Empty();

    size_t Count() const { return values.size(); }
    const Value& At(size_t i) const { return values[i]; }
    void Add(Value v) { values.push_back(v); }

    // The element as that type, or nothing when it is missing or holds another type.
    std::optional<int32_t> Int(size_t i) const { return Get<int32_t>(i); }
    std::optional<bool> Bool(size_t i) const { return Get<bool>(i); }
    std::optional<float> Float(size_t i) const { return Get<float>(i); }

    // As above, but logs one error line naming the reader when the element is
    // missing or holds another type. Operations that read a payload use these
    // and return without acting when they get nothing.
    std::optional<int32_t> ReadInt(size_t i, std::string_view reader) const;
    std::optional<bool> ReadBool(size_t i, std::string_view reader) const;
    std::optional<float> ReadFloat(size_t i, std::string_view reader) const;

    bool operator==(const EventPayload&) const = default;

private:
    template <class T>
    std::optional<T> Get(size_t i) const {
        if (i >= values.size()) return std::nullopt;
        if (const T* v = std::get_if<T>(&values[i])) return *v;
        return std::nullopt;
    }
    std::vector<Value> values;
};

} // namespace sb
