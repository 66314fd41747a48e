#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/reflect/JsonIO.h"

namespace sb {

// The project-wide settings of a content folder, from its ProjectSettings.json:
//   {"kind": "projectSettings",
//    "scenes": ["scenes/Main.json"],            the scene list; index 0 starts the game
//    "layers": ["Default", "TransparentFX", ""], names of layers 0, 1, ... ("" unnamed)
//    "ignoredLayerPairs": [["Track", "Track"]]} pairs whose contacts are off at start
struct ProjectSettings {
    static constexpr const char* kFile = "ProjectSettings.json";

    std::array<std::string, Layers::kCount> layerNames{};
    std::vector<std::pair<int, int>> ignoredLayerPairs;
    std::vector<std::string> scenes;

    // -1 for an unknown or empty name.
    int LayerByName(std::string_view name) const;
    // Replaces the names and the pair table of Layers with these.
    void Apply() const;

    // Reads the document; problems go to the reader. Scene paths are checked
    // for form here and for existence by the library.
    static ProjectSettings Read(const nlohmann::json& doc, JsonReader& reader);
};

} // namespace sb
