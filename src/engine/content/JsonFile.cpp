#include "engine/content/JsonFile.h"

#include <nlohmann/json.hpp>

#include <unordered_set>

#include "engine/platform/RegularFile.h"

namespace sb {
namespace {
using nlohmann::json;

// Authored content nests a dozen levels at most; the bound keeps every recursive
// walk over a document (loader, messages) far from the end of the stack.
constexpr size_t kMaxDepth = 256;
// Repeated keys named one by one; the rest are counted.
constexpr size_t kMaxDuplicatesNamed = 20;
// Content files are a few hundred kilobytes at most.
constexpr size_t kMaxFileBytes = 16u << 20;

struct TooDeep {};

// Tracks where the parser stands, to name a repeated key by its pointer and to
// stop at the nesting bound.
class DuplicateKeyFinder {
public:
    bool operator()(int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            if (frames.size() >= kMaxDepth) {
                tooDeepAt = Pointer();
                throw TooDeep{};
            }
            frames.push_back({event == json::parse_event_t::object_start, {}, {}, 0});
            break;
        case json::parse_event_t::key: {
            Frame& f = frames.back();
            f.key = parsed.get<std::string>();
            if (!f.keys.insert(f.key).second) {
                // Pointers cost the depth and the key length: only the named ones are built.
                if (duplicates.size() < kMaxDuplicatesNamed) duplicates.push_back(Pointer());
                else ++unnamedDuplicates;
            }
            break;
        }
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            frames.pop_back();
            Advance();
            break;
        case json::parse_event_t::value: Advance(); break;
        }
        return true;
    }
    std::vector<std::string> duplicates;
    size_t unnamedDuplicates = 0;
    std::string tooDeepAt;

private:
    struct Frame {
        bool object;
        std::unordered_set<std::string> keys;
        std::string key;
        size_t index;
    };
    void Advance() {
        if (!frames.empty() && !frames.back().object) ++frames.back().index;
    }
    std::string Pointer() const {
        std::string p;
        for (const Frame& f : frames) {
            p += '/';
            p += f.object ? EscapePointerToken(f.key) : std::to_string(f.index);
        }
        return p;
    }
    std::vector<Frame> frames;
};
} // namespace

std::optional<json> ParseContentText(std::string_view text, const std::string& file, std::vector<ContentError>& errors) {
    // The JSON reader would take a NUL for the end of the text and ignore the rest.
    if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
        errors.push_back({file, "", "holds a NUL byte at offset " + std::to_string(nul) + "; a content file is text"});
        return std::nullopt;
    }
    DuplicateKeyFinder finder;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end(), [&finder](int d, json::parse_event_t e, json& p) { return finder(d, e, p); });
    } catch (const TooDeep&) {
        errors.push_back({file, finder.tooDeepAt, "nests deeper than " + std::to_string(kMaxDepth) + " arrays and objects"});
        return std::nullopt;
    } catch (const json::exception& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        errors.push_back({file, "", "malformed JSON: " + what});
        return std::nullopt;
    }
    for (const std::string& p : finder.duplicates) errors.push_back({file, p, "this key is given twice in the same object"});
    if (finder.unnamedDuplicates > 0)
        errors.push_back({file, "", "and " + std::to_string(finder.unnamedDuplicates) + " more keys given twice in the same object"});
    if (!finder.duplicates.empty()) return std::nullopt;
    return doc;
}

std::optional<json> ReadContentFile(const std::filesystem::path& path, const std::string& file, std::vector<ContentError>& errors) {
    std::string text, error;
    if (!ReadRegularFile(path.string(), kMaxFileBytes, text, error)) {
        errors.push_back({file, "", error});
        return std::nullopt;
    }
    return ParseContentText(text, file, errors);
}

} // namespace sb
