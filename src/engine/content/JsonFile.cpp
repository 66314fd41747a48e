#include "engine/content/JsonFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <unordered_set>

namespace sb {
namespace {
using nlohmann::json;

// Tracks where the parser stands, to name a repeated key by its pointer.
class DuplicateKeyFinder {
public:
    bool operator()(int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start: frames.push_back({true, {}, {}, 0}); break;
        case json::parse_event_t::array_start: frames.push_back({false, {}, {}, 0}); break;
        case json::parse_event_t::key: {
            Frame& f = frames.back();
            f.key = parsed.get<std::string>();
            if (!f.keys.insert(f.key).second) duplicates.push_back(Pointer());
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
    DuplicateKeyFinder finder;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end(), [&finder](int d, json::parse_event_t e, json& p) { return finder(d, e, p); });
    } catch (const json::exception& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        errors.push_back({file, "", "malformed JSON: " + what});
        return std::nullopt;
    }
    for (const std::string& p : finder.duplicates) errors.push_back({file, p, "this key is given twice in the same object"});
    if (!finder.duplicates.empty()) return std::nullopt;
    return doc;
}

std::optional<json> ReadContentFile(const std::filesystem::path& path, const std::string& file, std::vector<ContentError>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({file, "", "cannot be read"});
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ParseContentText(text, file, errors);
}

} // namespace sb
