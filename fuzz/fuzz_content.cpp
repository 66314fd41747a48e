// The shipped content with one of its files, the scene included, replaced by the input,
// through the whole check; what the check accepts is then loaded and played for a few
// seconds, so that "what the check accepts, the game runs" is what is fuzzed.
//
// An input is a content path on its first line and that file's new text after it
// (scripts/fuzz.sh seeds the corpus so from the shipped files). An input whose first
// line names no shipped file replaces the file its hash picks, whole. The mutator keeps
// the path line and mostly mutates the text as JSON (a node replaced, dropped, renamed
// or repeated), so that many mutants pass the check and reach the game.
//
// Findings: a crash or sanitizer report; an error that names no file; content that the
// check accepts and the game does not load; with SPINBLADE_FUZZ_STRICT set, an error
// line written while the accepted content plays.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/EngineTypes.h"
#include "engine/content/ContentLibrary.h"
#include "game/GameModule.h"
#include "game/services/Analytics.h"
#include "game/services/MemoryAnalytics.h"
#include "support/ContentMutator.h"
#include "support/ContentRun.h"

namespace fs = std::filesystem;

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// 2.5 s of play: the scene's creation, the first layout (1.5 s in) and a held, swiping finger.
constexpr int kFrames = 150;

// Told at exit: how much of the fuzzing reached the game.
size_t inputs = 0, played = 0;

struct Folder {
    fs::path root;
    std::map<std::string, std::string> shipped; // content path -> original text
    std::string replaced;                        // the file the last input replaced
};

Folder& SetUp() {
    static Folder folder = [] {
        sb::RegisterEngineTypes();
        sb::RegisterGameTypes();
        sb::Analytics::Install(std::make_unique<sb::MemoryAnalytics>());
        std::atexit([] { std::fprintf(stderr, "fuzz_content: %zu of %zu inputs passed the check and were played\n", played, inputs); });
        Folder f;
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        f.root = base / ("spinblade-fuzz-" + std::to_string(getpid()));
        fs::remove_all(f.root);
        fs::copy(SPINBLADE_CONTENT_DIR, f.root, fs::copy_options::recursive);
        for (const auto& e : fs::recursive_directory_iterator(f.root))
            if (e.is_regular_file() && e.path().extension() == ".json") {
                std::ifstream in(e.path(), std::ios::binary);
                f.shipped[e.path().lexically_relative(f.root).generic_string()].assign(std::istreambuf_iterator<char>(in), {});
            }
        return f;
    }();
    return folder;
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The shipped file an input replaces, and the text it puts there.
std::pair<std::string, std::string> Split(const Folder& f, std::string_view input) {
    const size_t newline = input.find('\n');
    if (newline != std::string_view::npos) {
        const std::string path(input.substr(0, newline));
        if (f.shipped.count(path)) return {path, std::string(input.substr(newline + 1))};
    }
    auto it = f.shipped.begin();
    std::advance(it, std::hash<std::string_view>{}(input) % f.shipped.size());
    return {it->first, std::string(input)};
}

[[noreturn]] void Finding(const std::string& what, const std::vector<std::string>& lines) {
    std::fprintf(stderr, "fuzz_content: %s\n", what.c_str());
    for (const std::string& l : lines) std::fprintf(stderr, "  %s\n", l.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Folder& f = SetUp();
    ++inputs;
    auto [path, text] = Split(f, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!f.replaced.empty() && f.replaced != path) Write(f.root / f.replaced, f.shipped[f.replaced]);
    f.replaced = path;
    Write(f.root / path, text);

    const std::vector<sb::ContentError> errors = sb::CheckContent(f.root);
    for (const sb::ContentError& e : errors)
        if (e.file.empty()) Finding("an error names no file", {e.ToString()});
    if (!errors.empty()) return 0;
    const sb::test::ContentRun run = sb::test::RunContentFrames(f.root, kFrames);
    ++played;
    if (!run.loaded) Finding("the check accepted " + path + ", and the game did not load it", run.errors);
    if (std::getenv("SPINBLADE_FUZZ_STRICT") && !run.errors.empty())
        Finding("the check accepted " + path + ", and playing it wrote error lines", run.errors);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    const Folder& f = SetUp();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    if (seed % 8 == 0 || newline == std::string_view::npos || !f.shipped.count(std::string(input.substr(0, newline))))
        return LLVMFuzzerMutate(data, size, maxSize);
    sb::test::ContentMutator mutator(seed);
    const std::string out = std::string(input.substr(0, newline + 1)) + mutator.Mutate(std::string(input.substr(newline + 1)));
    if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}
