#pragma once
// The context in which authored JSON values are read into bound fields and
// written back: where in which file the reader stands (as a JSON pointer), the
// errors found so far, and how references to other objects are resolved.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sb {

class Object;
class JsonReader;

// One problem in one content file. `pointer` is an RFC 6901 JSON pointer into
// the file ("" for the whole document).
struct ContentError {
    std::string file;
    std::string pointer;
    std::string message;

    // "scenes/Main.json: /objects/0/name: expected a string, got a number"
    std::string ToString() const;
};

// The editor range of a field: values outside it are a content error.
struct FieldRange {
    bool has = false;
    double min = 0, max = 0;
};

// What a reference field accepts: its type's name (for messages) and a test.
struct RefTarget {
    const char* (*typeName)();
    bool (*accepts)(const Object*);

    template <class T>
    static RefTarget Of();
};

// Turns an authored reference (a JSON object, never null) into an object. On
// failure it reports through the reader and returns null. The content loader
// supplies one per file; see docs/CONTENT.md for the forms.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    virtual Object* Resolve(const nlohmann::json& value, const RefTarget& want, JsonReader& reader) = 0;
    // Whether a layer of the project bears this name (fields bound LayerName).
    virtual bool IsLayerName(std::string_view name) const = 0;
};

class JsonReader {
public:
    JsonReader(std::string file, std::vector<ContentError>& errors, RefResolver* refs = nullptr);

    // Steps into a key or an element for as long as the returned guard lives.
    class Step {
    public:
        Step(JsonReader& r, size_t n) : reader(&r), count(n) {}
        Step(Step&& o) noexcept : reader(o.reader), count(o.count) { o.reader = nullptr; }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
        ~Step() {
            if (reader) reader->tokens.resize(reader->tokens.size() - count);
        }

    private:
        JsonReader* reader;
        size_t count;
    };
    [[nodiscard]] Step At(std::string_view key);
    [[nodiscard]] Step At(size_t index);

    // A saved position, to come back to with Resume (for reads made later).
    using Mark = std::vector<std::string>;
    Mark Here() const { return tokens; }
    // Stands at mark (relative to the current position) while the guard lives.
    [[nodiscard]] Step Resume(const Mark& mark);

    // The JSON pointer of where the reader stands, escaped.
    std::string Pointer() const;
    static std::string PointerOf(const Mark& mark);
    // Records a problem at the current pointer.
    void Error(std::string message);
    // Counts a problem folded into an earlier error (a further reference to a file that
    // did not load), so that what was read here still counts as failed.
    void FoldedError() { ++count; }
    // Errors recorded through this reader, folded ones included.
    size_t ErrorCount() const { return count; }
    const std::string& File() const { return file; }

    RefResolver* refs = nullptr;
    // The range of the field being read (numbers check it; lists pass it to their elements).
    const FieldRange* range = nullptr;

private:
    std::string file;
    std::vector<ContentError>* errors;
    std::vector<std::string> tokens;
    size_t count = 0;
};

struct JsonWriter {
    // How a reference is written into `out`; without it a set reference writes {"name": ...}.
    std::function<void(const Object*, nlohmann::json& out)> refName;
};

// Small accessors, so headers that only declare JSON (json_fwd.hpp) can hold
// the list and record templates of the class binding.
size_t JsonSize(const nlohmann::json& value);
const nlohmann::json& JsonAt(const nlohmann::json& array, size_t index);
void JsonMakeArray(nlohmann::json& value, size_t size); // `size` nulls
nlohmann::json& JsonAt(nlohmann::json& array, size_t index);

// "a string", "a number", ... for messages.
const char* JsonTypeName(const nlohmann::json& value);
// A short rendering of a value for messages (never throws on bad text).
std::string JsonShort(const nlohmann::json& value);
// Escapes one JSON pointer token (~ and /).
std::string EscapePointerToken(std::string_view token);

// Reports every key of `object` that is not in `allowed`, naming the allowed ones.
// Returns false when there was one.
bool CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed, JsonReader& r,
               std::string_view what);

} // namespace sb
