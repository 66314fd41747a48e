#pragma once

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace sb {
class World;

// Adds one key to the headless run's report; dotted keys nest.
using ReportWriter = std::function<void(const std::string& key, nlohmann::json value)>;

// One system's part of the report. Each system registers its own section at start-up, so the
// report grows without one function knowing every game type.
using ReportSection = void (*)(World& world, const ReportWriter& write);

// Sections run in registration order; registering the same one twice keeps the first.
void AddReportSection(ReportSection section);
void WriteReportSections(World& world, const ReportWriter& write);
} // namespace sb
