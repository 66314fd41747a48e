#pragma once

namespace sb {
// Registers the class binding of every game type; call once at start-up.
void RegisterGameTypes();
} // namespace sb

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace sb {
class World;
// Adds the game's keys to the headless run's report; dotted keys nest.
using ReportWriter = std::function<void(const std::string& key, nlohmann::json value)>;
void WriteGameReport(World& world, const ReportWriter& write);
} // namespace sb
