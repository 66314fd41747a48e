/*
 * Produces damaged variants of a JSON text for tests. A text that parses is usually changed at one
 * randomly picked node, which keeps it valid JSON with unexpected content; otherwise its raw
 * characters are edited, which may break the syntax. Every random choice goes through Pick.
 */
#include "support/ContentMutator.h"

#include <iterator>

#include "engine/reflect/JsonIO.h"

namespace sb::test {

using nlohmann::json;

void JsonPointers(const json& j, const std::string& at, std::vector<std::string>& out) {
    // The node itself is listed before its children, so the list has at least the root's empty
    // pointer and picking from it cannot meet an empty list.
    out.push_back(at);
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) JsonPointers(it.value(), at + "/" + EscapePointerToken(it.key()), out);
    else if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i) JsonPointers(j[i], at + "/" + std::to_string(i), out);
}

std::string ContentMutator::Mutate(const std::string& text) {
    // With exceptions turned off, a syntax error yields a discarded value, which the next line
    // sends to the text edits.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || Pick(4) == 0) return MutateText(text);
    std::vector<std::string> pointers;
    JsonPointers(doc, "", pointers);
    const json::json_pointer at(pointers[Pick(pointers.size())]);
    json& node = doc[at];
    static const json kReplacements[] = {nullptr, -1, 0, 1e9, 0.5, 3000000000LL, "", "Ghost", "../x.json", "/etc/passwd",
                                         "a#b", "templates/Blade.json", "channels/Test.json#tap", true, json::array(),
                                         json::object(), json::array({1, 2, 3}), json{{"object", "Ghost"}}, json{{"id", "camera"}}};
    switch (Pick(5)) {
    case 0: node = kReplacements[Pick(std::size(kReplacements))]; break;
    case 1: // drop a key or an element
        // The root has no parent to be removed from.
        if (at.empty()) break;
        doc[at.parent_pointer()].is_object() ? (void)doc[at.parent_pointer()].erase(at.back())
                                             : doc[at.parent_pointer()].erase(std::stoul(at.back()));
        break;
    case 2: // rename a key
        if (!at.empty() && doc[at.parent_pointer()].is_object()) {
            // Copied first, because node refers into the parent and erasing the key destroys it.
            json moved = node;
            json& parent = doc[at.parent_pointer()];
            parent.erase(at.back());
            parent[at.back() + "x"] = moved;
        }
        break;
    case 3: { // another node of the file in its place: a reference, a layer or a number that fits elsewhere
        // Taken as a copy, since the donor may contain the target or lie inside it, and the
        // assignment would then overwrite its own source.
        const json donor = doc[json::json_pointer(pointers[Pick(pointers.size())])];
        doc[at] = donor;
        break;
    }
    default: // repeat an element, or turn the node into a list of itself
        if (!at.empty() && doc[at.parent_pointer()].is_array()) doc[at.parent_pointer()].push_back(node);
        else node = json::array({node});
        break;
    }
    return doc.dump(1);
}

std::string ContentMutator::MutateText(std::string s) {
    static const char kChars[] = "{}[]\",:0-#/.a \\";
    // There is no position to pick in an empty string.
    if (s.empty()) return "{";
    size_t pos = Pick(s.size());
    switch (Pick(4)) {
    case 0: s.erase(pos, 1 + Pick(8)); break;
    // The array's size counts the terminating zero, which the - 1 keeps out of the choice.
    case 1: s.insert(pos, 1, kChars[Pick(sizeof kChars - 1)]); break;
    case 2: s.resize(pos); break;
    // substr stops at the end of the string and returns a separate copy, so inserting into s does
    // not disturb it.
    default: s.insert(pos, s.substr(Pick(s.size()), 1 + Pick(20))); break;
    }
    return s;
}

} // namespace sb::test
