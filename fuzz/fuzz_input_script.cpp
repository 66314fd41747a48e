// An input script's text through the parser: never crashes, and a rejection says where.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sb::InputScript script;
    std::string error;
    bool ok = sb::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", script, error);
    if (!ok && error.rfind("fuzz.txt:", 0) != 0) std::abort();
    return 0;
}
