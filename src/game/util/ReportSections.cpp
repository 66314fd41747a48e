/*
 * Keeps a list of section functions without nulls or duplicates and runs them in order.
 */
#include "game/util/ReportSections.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

namespace sb {

namespace {
std::vector<ReportSection>& Sections() {
    // Local to the function, so it is built on first use, even by another file's static
    // initialiser.
    static std::vector<ReportSection> sections;
    return sections;
}
} // namespace

void AddReportSection(ReportSection section) {
    auto& all = Sections();
    if (section && std::find(all.begin(), all.end(), section) == all.end()) all.push_back(section);
}

void WriteReportSections(World& world, const ReportWriter& write) {
    for (ReportSection section : Sections()) section(world, write);
}

} // namespace sb
