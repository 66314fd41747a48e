#pragma once
// --watch and --trace-every: the state of chosen scene objects in the report, so a
// behaviour of the shipped game can be checked from outside.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sb {
class GameObject;
class World;
} // namespace sb

namespace sb::app {

// A scene object by its path of names from a root ("Carrier/Blade"), inactive ones
// included; null when there is none.
GameObject* FindByPath(World& world, const std::string& path);

class Watch {
public:
    // traceEvery > 0 samples every that many seconds of real (unscaled) time.
    Watch(std::vector<std::string> paths, float traceEvery) : paths(std::move(paths)), traceEvery(traceEvery) {}

    // One error line per path that names no object; false when there was one.
    bool Check(World& world) const;
    // After each frame: records a sample when one is due.
    void AfterFrame(World& world);
    // Adds "watch" (each object's state now) and, when tracing, "trace" to the report.
    void Write(World& world, nlohmann::json& report) const;
    bool Empty() const { return paths.empty(); }

private:
    nlohmann::json Snapshot(World& world) const;

    std::vector<std::string> paths;
    float traceEvery = -1;
    double nextSample = 0;
    nlohmann::json trace = nlohmann::json::array();
};

} // namespace sb::app
