#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace sb {

// The values a channel carries with a raise, in order: 32-bit integers,
// booleans and 32-bit floats. The first few are kept inside the payload itself, so a
// raise in play (an objective's count, the pause state, a level's three values)
// allocates nothing; only values past those go to a list on the heap.
class EventPayload {
public:
    using Value = std::variant<int32_t, bool, float>;

    // Values kept in the payload itself; the rest go to the heap.
    static constexpr size_t kInlineValues = 4;

    EventPayload() = default;
    EventPayload(std::initializer_list<Value> values) {
        for (const Value& v : values) Add(v);
    }

    static const EventPayload& Empty();

    size_t Count() const { return inlineCount + more.size(); }
    const Value& At(size_t i) const { return i < kInlineValues ? inlineValues[i] : more[i - kInlineValues]; }
    void Add(Value v) {
        if (inlineCount < kInlineValues) inlineValues[inlineCount++] = v;
        else more.push_back(v);
    }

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

    bool operator==(const EventPayload& other) const {
        if (Count() != other.Count()) return false;
        for (size_t i = 0; i < Count(); ++i)
            if (At(i) != other.At(i)) return false;
        return true;
    }

private:
    template <class T>
    std::optional<T> Get(size_t i) const {
        if (i >= Count()) return std::nullopt;
        if (const T* v = std::get_if<T>(&At(i))) return *v;
        return std::nullopt;
    }
    std::array<Value, kInlineValues> inlineValues{};
    size_t inlineCount = 0;
    std::vector<Value> more; // past the inline ones
};

} // namespace sb
