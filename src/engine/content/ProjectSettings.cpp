/*
 * Turns the project settings document into a ProjectSettings value and, separately, loads that
 * value into the global Layers table. Read reports problems to the reader and carries on, so one
 * pass can show several errors, and it returns whatever it accepted. Layers are read before the
 * ignored pairs because the pairs are looked up by layer name. Layers changes only when Apply is
 * called.
 */
#include "engine/content/ProjectSettings.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentPath.h"

namespace sb {

using nlohmann::json;

int ProjectSettings::LayerByName(std::string_view name) const {
    // Unnamed layers hold "", so without this test an empty name would match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < Layers::kCount; ++i)
        if (layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

void ProjectSettings::Apply() const {
    // The reset has to come first: the loop over pairs only turns collisions off and never turns
    // one back on.
    Layers::Reset();
    for (int i = 0; i < Layers::kCount; ++i) Layers::SetLayerName(i, layerNames[static_cast<size_t>(i)]);
    for (auto [a, b] : ignoredLayerPairs) Layers::IgnoreLayerCollision(a, b, true);
}

namespace {
// Calls fn(index, text) for each string of an array, reporting other elements.
template <class Fn>
void ForEachString(const json& list, JsonReader& r, const char* what, Fn&& fn) {
    // The step for index i is held while fn runs, so an error fn reports is placed at that
    // element.
    for (size_t i = 0; i < list.size(); ++i) {
        auto at = r.At(i);
        if (list[i].is_string()) fn(i, list[i].get<std::string>());
        else r.Error(std::string("expected ") + what + ", got " + JsonTypeName(list[i]));
    }
}
} // namespace

ProjectSettings ProjectSettings::Read(const json& doc, JsonReader& r) {
    ProjectSettings s;
    if (!CheckKeys(doc, {"kind", "scenes", "layers", "ignoredLayerPairs"}, r, "project settings")) return s;
    if (doc.contains("layers")) {
        auto step = r.At("layers");
        const json& layers = doc["layers"];
        // The size limit also keeps the index into layerNames below in range.
        if (!layers.is_array() || layers.size() > Layers::kCount) {
            r.Error("expected an array of at most 32 layer names");
        } else {
            ForEachString(layers, r, "a layer name (or \"\" for none)", [&](size_t i, std::string name) {
                // Looks among the names stored so far: in ["Default", "Track", "Track"] the third
                // is reported as already layer 1, and slot 2 stays unnamed.
                if (!name.empty() && s.LayerByName(name) >= 0)
                    r.Error("layer name \"" + name + "\" is already layer " + std::to_string(s.LayerByName(name)));
                else s.layerNames[i] = std::move(name);
            });
        }
    }
    if (doc.contains("ignoredLayerPairs")) {
        auto step = r.At("ignoredLayerPairs");
        const json& pairs = doc["ignoredLayerPairs"];
        if (!pairs.is_array()) r.Error("expected an array of [layer, layer] pairs");
        else
            for (size_t i = 0; i < pairs.size(); ++i) {
                auto at = r.At(i);
                const json& p = pairs[i];
                if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
                    r.Error("expected a pair of layer names [\"A\", \"B\"], got " + JsonShort(p));
                    continue;
                }
                // An empty name gives -1 as well, so a pair cannot refer to an unnamed layer.
                int a = s.LayerByName(p[0].get<std::string>());
                int b = s.LayerByName(p[1].get<std::string>());
                // Both sides are tested, so a pair with two unknown names gives two errors; it is
                // stored only if both are known.
                for (size_t k = 0; k < 2; ++k)
                    if ((k == 0 ? a : b) < 0) {
                        auto side = r.At(k);
                        r.Error("unknown layer " + JsonShort(p[k]) + " (name it in \"layers\")");
                    }
                if (a >= 0 && b >= 0) s.ignoredLayerPairs.emplace_back(a, b);
            }
    }
    if (!doc.contains("scenes")) {
        r.Error("project settings need \"scenes\", the scene list");
    } else {
        auto step = r.At("scenes");
        const json& scenes = doc["scenes"];
        if (!scenes.is_array() || scenes.empty()) r.Error("expected a non-empty array of scene paths");
        else
            ForEachString(scenes, r, "a scene path", [&](size_t, std::string path) {
                // Only paths in good form are kept, so after an error the positions in s.scenes
                // may differ from those in the document.
                if (std::string problem = ContentPathProblem(path); !problem.empty()) r.Error(problem);
                else s.scenes.push_back(std::move(path));
            });
    }
    return s;
}

} // namespace sb
