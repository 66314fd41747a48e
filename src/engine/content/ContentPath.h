#pragma once
#include <string>
#include <string_view>

namespace sb {

// Content paths name files inside the content folder: relative, '/'-separated,
// for example "scenes/Main.json". A path that could leave the folder (absolute,
// "..", a drive or backslash) or that is not in plain form ("." or empty
// segments) is refused. Returns the problem, or an empty string when the path is good.
std::string ContentPathProblem(std::string_view path);

// Splits an asset reference "assets/Channels.json#tapEvent" into path and id
// (the id is empty when there is no '#').
void SplitAssetReference(std::string_view reference, std::string& path, std::string& id);

} // namespace sb
