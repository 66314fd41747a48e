#pragma once
// Mutations of a content file that keep most of it intact, so that many mutants still
// pass the check: a JSON node replaced (by a hostile value or by another node of the
// same file), a key or element dropped, a key renamed, an element repeated; or, now
// and then, a few bytes of the text changed. Shared by the content fuzz tests of the
// suite and the libFuzzer target.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sb::test {

// Every JSON pointer of a document, the document's own ("") first.
void JsonPointers(const nlohmann::json& value, const std::string& at, std::vector<std::string>& out);

class ContentMutator {
public:
    explicit ContentMutator(uint32_t seed) : rng(seed) {}

    // A mutant of `text`; text that is not JSON gets a byte mutation.
    std::string Mutate(const std::string& text);

private:
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
    std::string MutateText(std::string s);
    std::mt19937 rng;
};

} // namespace sb::test
