/*
 * Judges content paths by their text alone, without touching the disk, and cuts asset references
 * at the first '#'.
 */
#include "engine/content/ContentPath.h"

namespace sb {

std::string ContentPathProblem(std::string_view path) {
    if (path.empty()) return "the path is empty";
    // A ':' is refused wherever it stands, so "C:/x" and "C:x" both fail here.
    if (path.front() == '/' || path.find(':') != std::string_view::npos)
        return "absolute paths are not allowed; name a file inside the content folder";
    if (path.find('\\') != std::string_view::npos) return "use '/' between folders, not '\\'";
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment == "..") return "\"..\" would leave the content folder";
        // A doubled or trailing '/' gives an empty segment: "scenes/" leaves "" after its last
        // slash.
        if (segment.empty() || segment == ".") return "the path has an empty or \".\" segment";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

void SplitAssetReference(std::string_view reference, std::string& path, std::string& id) {
    size_t hash = reference.find('#');
    // Without a '#', hash is npos and substr takes the whole reference.
    path = std::string(reference.substr(0, hash));
    id = hash == std::string_view::npos ? std::string() : std::string(reference.substr(hash + 1));
}

} // namespace sb
