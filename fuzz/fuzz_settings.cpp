// A settings file's text through the parser: never crashes; what it accepts holds only integers.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "engine/settings/FileSettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, int, std::less<>> values;
    std::string problem;
    bool ok = sb::FileSettingsStore::ParseText(std::string_view(reinterpret_cast<const char*>(data), size), values, problem);
    if (ok != problem.empty()) std::abort();
    return 0;
}
