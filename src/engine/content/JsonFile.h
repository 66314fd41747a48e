#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/JsonIO.h"

namespace sb {

// Parses one content file's text. Malformed JSON and a key given twice in one
// object (which JSON readers would silently collapse) are errors named after `file`.
std::optional<nlohmann::json> ParseContentText(std::string_view text, const std::string& file, std::vector<ContentError>& errors);
// Reads and parses the file at `path`, naming it `file` in errors.
std::optional<nlohmann::json> ReadContentFile(const std::filesystem::path& path, const std::string& file,
                                              std::vector<ContentError>& errors);

} // namespace sb
