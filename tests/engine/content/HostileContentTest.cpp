// Content files built to hurt the loader: each is refused with a short, bounded
// list of errors that names the file and where, quickly and without a crash.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/helpers/ContentTestSupport.h"
#include "engine/reflect/helpers/ProbeTypes.h"
#include "support/TerminalSafe.h"

namespace sb::test {
namespace {

// Checks content folders whose one scene file is oversized, malformed or full of awkward
// characters, and holds the resulting reports to fixed limits. Small string builders put the file
// text together, and each case pairs such a text with what its first error must say. The
// parameterised test writes the text, runs CheckContent and measures every error line. Two plain
// tests then pin the exact count once repeated keys pass the cap, and the length limit of
// JsonShort.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * n);
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// {"count": 1, "count": 1, ...}: the key n + 1 times.
std::string RepeatedKey(int n) {
    std::string s = "{";
    s += Repeat(R"("count": 1, )", n);
    // Added apart from the rest because the repeated piece ends in a comma, which may not stand
    // before the closing brace.
    s += R"("count": 1})";
    return s;
}

// The probe of scenes/Main.json with these fields.
std::string SceneWithFields(const std::string& fields) {
    // The text goes in as it is, neither parsed nor escaped, so a case can place broken JSON here.
    // Whatever it holds sits at /objects/0/components/0/fields, which is where the cases' pointers
    // begin.
    return R"({"kind": "scene", "objects": [{"name": "A", "components": [{"type": "Probe", "fields": )" + fields + "}]}]}";
}

struct HostileCase {
    const char* name;
    // A function, so that texts of a megabyte or so are built when their test runs and not when
    // the cases are listed.
    std::function<std::string()> text; // of scenes/Main.json
    std::string pointerPrefix;         // of the first error
    const char* message;               // part of the first error's message
    // GoogleTest finds this when it prints a parameter, so a case is shown by its name.
    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

class HostileContentTest : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override { RegisterProbeTypes(); }
    ContentDir content;
};

TEST_P(HostileContentTest, IsRefusedWithABoundedListOfErrorsNamingFileAndPointer) {
    const HostileCase& c = GetParam();
    content.Write("scenes/Main.json", c.text());
    std::vector<ContentError> errors = CheckContent(content.Path());
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_LE(errors.size(), 23u) << "errors are capped per file";
    const ContentError& first = errors.front();
    EXPECT_EQ(first.file, "scenes/Main.json");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // pointer begins with the prefix. An empty prefix accepts any pointer. The failure text is cut
    // to 200 bytes because pointers can repeat very long keys.
    EXPECT_EQ(first.pointer.rfind(c.pointerPrefix, 0), 0u) << first.pointer.substr(0, 200);
    EXPECT_NE(first.message.find(c.message), std::string::npos) << first.message;
    size_t bytes = 0;
    for (const ContentError& e : errors) {
        const std::string line = e.ToString();
        bytes += line.size();
        EXPECT_EQ(TerminalUnsafe(line), "") << "one error, one line, that cannot steer a terminal";
        EXPECT_LT(line.size(), 1600u) << "echoed fragments are capped";
    }
    // The limits above allow at most 23 lines of 1,599 bytes, which is 36,777. If either of them
    // is raised, this one has to be raised too.
    EXPECT_LT(bytes, 40000u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileContentTest,
    ::testing::Values(
        HostileCase{"ArrayNested60000DeepInAField",
                    [] { return SceneWithFields(R"({"numbers": )" + Repeat("[", 60000) + Repeat("]", 60000) + "}"); },
                    "/objects/0/components/0/fields/numbers/0/0/0", "nests deeper than 256 arrays and objects"},
        HostileCase{"DuplicateKeysNested40000Deep",
                    [] { return SceneWithFields(Repeat(R"({"a": 1, "a": )", 40000) + "1" + Repeat("}", 40000)); },
                    "/objects/0/components/0/fields/a/a/a", "nests deeper than 256"},
        HostileCase{"AHundredThousandRepeatsOfOneKey",
                    [] { return SceneWithFields(RepeatedKey(100000)); },
                    "/objects/0/components/0/fields/count", "given twice"},
        HostileCase{"GarbageAfterANul",
                    [] { return std::string(R"({"kind": "scene", "objects": []})") + std::string(1, '\0') + "garbage{{{"; }, "",
                    "NUL byte at offset 32"},
        HostileCase{"KeysWithControlCharacters",
                    [] { return SceneWithFields(R"({"bad\u0000key": 1, "line\nbreak": 2})"); }, "/objects/0/components/0/fields/bad",
                    "unknown field"},
        HostileCase{"AMegabyteKey", [] { return SceneWithFields(std::string("{\"").append(1 << 20, 'k').append("\": 1}")); },
                    "/objects/0/components/0/fields/kkk", "unknown field"},
        HostileCase{"KeysWithTerminalCommandsAndLineSeparators",
                    [] { return SceneWithFields(R"({"csi\u009b2J": 1, "next\u0085line": 2, "sep\u2028arator": 3})"); },
                    "/objects/0/components/0/fields/csi", "unknown field"},
        HostileCase{"AKeyOfTwoByteLettersPastTheCap", [] { return SceneWithFields("{\"" + Repeat("é", 1000) + "\": 1}"); },
                    "/objects/0/components/0/fields/é", "unknown field"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(HostileContentTest, RepeatedKeysBeyondTheFirstTwentyAreCounted) {
    // A plain TEST does not run the fixture's SetUp, so the types are registered here.
    RegisterProbeTypes();
    ContentDir content;
    // The key appears 101 times, which makes 100 repeats: 20 are reported one by one, and the
    // entry at index 20 sums up the other 80.
    content.Write("scenes/Main.json", SceneWithFields(RepeatedKey(100)));
    std::vector<ContentError> errors = CheckContent(content.Path());
    ASSERT_EQ(errors.size(), 22u) << Describe(errors); // 20 named, the count, and the scene list's knock-on
    EXPECT_NE(errors[20].message.find("and 80 more keys given twice"), std::string::npos) << errors[20].message;
}

TEST(JsonShortTest, IsBoundedInLengthWhateverTheValue) {
    nlohmann::json deep = 1;
    // Each pass wraps the value in one more array and adds four characters, so written out in full
    // it would take 801.
    for (int i = 0; i < 200; ++i) deep = nlohmann::json::array({deep, 2});
    nlohmann::json wide = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) wide.push_back(i);
    for (const nlohmann::json& v : {deep, wide, nlohmann::json(std::string(1 << 20, 'x'))}) EXPECT_LE(JsonShort(v).size(), 60u);
    // A value that fits comes back whole, in compact form without spaces.
    EXPECT_EQ(JsonShort(nlohmann::json::parse(R"({"a": [1, 2]})")), R"({"a":[1,2]})");
}

} // namespace
} // namespace sb::test
