/*
 * Looks up scene objects by path and turns their state into JSON for the report. Each check or
 * snapshot walks the world again from its roots, so no object pointer is kept between frames and a
 * reloaded scene is simply searched afresh. Timed snapshots gather in the trace after frames, and
 * writing the report takes one last snapshot and adds that trace to it.
 */
#include "app/Watch.h"

#include <cmath>

#include "engine/core/EchoText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/ClassDB.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace sb::app {
namespace {

// Empty pieces are kept: "A//B" gives "A", "" and "B", and an empty path gives one empty name. The
// result therefore has at least one entry, which FindByPath needs to read names[0].
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        names.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return names;
        start = slash + 1;
    }
}

// The public bound fields of every component, by type name (a second of a type gets "#2").
nlohmann::json ComponentFields(const GameObject& o) {
    nlohmann::json out = nlohmann::json::object();
    JsonWriter writer;
    // A component has no name of its own: its object's stands for it.
    writer.refName = [](const Object* ref, nlohmann::json& j) {
        if (auto* c = dynamic_cast<const Component*>(ref)) ref = &c->gameObject();
        j = ref ? nlohmann::json(ref->name) : nullptr;
    };
    for (const auto& c : o.Components()) {
        const ClassInfo* cls = c->GetClass();
        if (!cls) continue;
        nlohmann::json all = WriteFields(*cls, *c, writer);
        nlohmann::json fields = nlohmann::json::object();
        cls->ForEachField([&](const FieldInfo& f) {
            if (!f.isPrivate && all.contains(f.name)) fields[f.name] = all[f.name];
        });
        std::string key = cls->name;
        // Counts up until a key is free: a third component of one type finds the plain name and
        // "#2" taken and gets "#3".
        for (int n = 2; out.contains(key); ++n) key = cls->name + "#" + std::to_string(n);
        out[key] = std::move(fields);
    }
    return out;
}

} // namespace

// The first match at each level is final, with no going back: if two roots are named "A" and only
// the second has a child "B", "A/B" gives null.
GameObject* FindByPath(World& world, const std::string& path) {
    const std::vector<std::string> names = SplitPath(path);
    GameObject* found = nullptr;
    for (const auto& o : world.Objects())
        if (o && !o->IsTemplate() && !o->transform().parent() && o->name == names[0]) {
            found = o.get();
            break;
        }
    for (size_t i = 1; found && i < names.size(); ++i) {
        GameObject* next = nullptr;
        for (Transform* child : found->transform().children())
            if (child->gameObject().name == names[i]) {
                next = &child->gameObject();
                break;
            }
        found = next;
    }
    return found;
}

bool Watch::Check(World& world) const {
    bool ok = true;
    for (const std::string& p : paths)
        if (!FindByPath(world, p)) {
            Log::Error("--watch: no object \"" + EchoText(p) + "\" in the scene (a path of names from a root object, \"Parent/Child\")");
            ok = false;
        }
    return ok;
}

nlohmann::json Watch::Snapshot(World& world) const {
    nlohmann::json out = nlohmann::json::object();
    for (const std::string& p : paths) {
        GameObject* o = FindByPath(world, p);
        if (!o) {
            out[p] = nullptr; // gone since the start, a scene reload say
            continue;
        }
        const Vec3 at = o->transform().position();
        out[p] = {{"active", o->activeInHierarchy()}, {"position", {at.x, at.y, at.z}}, {"components", ComponentFields(*o)}};
    }
    return out;
}

void Watch::AfterFrame(World& world) {
    // The small tolerance keeps a summed clock that lands a hair short of the mark from missing
    // its sample by a whole frame. nextSample starts at 0, so the first call already records.
    if (traceEvery <= 0 || paths.empty() || Time::unscaledTime + 1e-9 < nextSample) return;
    trace.push_back({{"seconds", Time::unscaledTime}, {"objects", Snapshot(world)}});
    // Moves to the first multiple of traceEvery after now: with 0.5 at 1.2 s, floor(2.4) + 1 = 3
    // gives 1.5 s. A long frame that passes several marks leaves one sample, not a burst.
    nextSample = (std::floor(Time::unscaledTime / traceEvery + 1e-9) + 1) * traceEvery;
}

void Watch::Write(World& world, nlohmann::json& report) const {
    if (paths.empty()) return;
    report["watch"] = Snapshot(world);
    if (traceEvery > 0) report["trace"] = trace;
}

} // namespace sb::app
