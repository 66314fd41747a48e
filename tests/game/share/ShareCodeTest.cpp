// Share codes: what goes in comes out exactly, and a damaged or foreign code is refused with a reason.
#include "game/share/ShareCode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/CaseName.h"

namespace sb::test {
namespace {

// Encodes runs to text and decodes them again, expecting equal fields, and then feeds Decode codes
// that are damaged in one way each. SampleRun is the base of most tests, and ResumedRun adds the
// block for a run picked up mid-session. Damage is done at two levels. Edits to the text meet the
// checks on prefix, alphabet, length and checksum, while edits to the packed bytes go through
// ToBytes and FromBytes, which puts a matching checksum on them so that they get as far as the
// checks on single fields.
SharedRun SampleRun() {
    SharedRun run;
    run.mode = SharedRun::Mode::Daily;
    run.seed = 20261226;
    run.contentVersion = 0x1234abcd;
    run.levelNumber = 3;
    run.bonusLevel = true;
    run.maxObjectives = 3;
    // 12.5 seconds, the exact time of the script's last release: an event may fall on the run's
    // very end, but not after it.
    run.micros = 12500000;
    std::string error;
    // Positions as a recording writes them (nine digits), a key, and a swipe.
    const char* script = "0.533333 press 0.5 0.300000012\n"
                         "1.016667 move 0.512345672 0.301\n"
                         "1.033333 move 0.790123463 0.305555582\n"
                         "1.05 release\n"
                         "2.5 key escape\n"
                         "2.516667 key escape\n"
                         "3 press 1 0\n"
                         "12.5 release\n";
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and so does not
    // compile in a function that returns a run.
    EXPECT_TRUE(InputScript::Parse(script, "sample", run.input, error)) << error;
    return run;
}

TEST(ShareCodeTest, ACodeDecodesToTheRunItWasMadeFromExactly) {
    const SharedRun run = SampleRun();
    const std::string code = ShareCode::Encode(run);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // code begins with the prefix.
    EXPECT_EQ(code.rfind("sb1", 0), 0u);
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos)
        << "a code goes into an address as it stands";
    SharedRun back;
    std::string error;
    ASSERT_TRUE(ShareCode::Decode(code, back, error)) << error;
    EXPECT_EQ(back.mode, run.mode);
    EXPECT_EQ(back.seed, run.seed);
    EXPECT_EQ(back.contentVersion, run.contentVersion);
    EXPECT_EQ(back.levelNumber, 3);
    EXPECT_TRUE(back.bonusLevel);
    EXPECT_EQ(back.maxObjectives, 3);
    EXPECT_EQ(ShareCode::SecondsText(back), "12.500000");
    ASSERT_EQ(back.input.Entries().size(), run.input.Entries().size());
    for (size_t i = 0; i < run.input.Entries().size(); ++i) {
        const InputScriptEntry &a = run.input.Entries()[i], &b = back.input.Entries()[i];
        // Times and positions are compared for equality, with no tolerance: a replay is fed these
        // numbers, so the code must not round them.
        EXPECT_EQ(a.seconds, b.seconds) << "event " << i;
        EXPECT_EQ(a.action, b.action) << "event " << i;
        EXPECT_EQ(a.viewport.x, b.viewport.x) << "event " << i;
        EXPECT_EQ(a.viewport.y, b.viewport.y) << "event " << i;
        EXPECT_EQ(a.key, b.key) << "event " << i;
    }
    EXPECT_EQ(ShareCode::ScriptText(back), ShareCode::ScriptText(run));
    // Spaces and a line break from a copy are no damage.
    EXPECT_TRUE(ShareCode::Decode(" " + code + "\r\n", back, error)) << error;
}

// A level played after others: where it picked up, with clocks no decimal text keeps exactly.
SharedRun ResumedRun(const std::function<void(SharedRun::Resume&)>& change = {}) {
    SharedRun run = SampleRun();
    // In order: numbers drawn, three clocks, frames, four floats and two flags. The first two
    // clocks differ by 1e-12, which a double near 37 can hold, its steps there being about 7e-15,
    // but which text of six decimals would lose.
    run.resume = SharedRun::Resume{5, 37.216666666666669, 37.216666666666669 + 1e-12, 37.2, 7, 0.05f, 0.3f, 1.0f / 60.0f * 0.05f, 1.0f / 60.0f, true, true};
    // The default argument is an empty function, and calling one throws, so it is tested first.
    if (change) change(run.resume);
    return run;
}

TEST(ShareCodeTest, ARunPickedUpMidSessionKeepsWhereItPickedUpAndOneFromTheStartReadsAsBefore) {
    SharedRun back;
    std::string error;
    const SharedRun run = ResumedRun();
    ASSERT_TRUE(ShareCode::Decode(ShareCode::Encode(run), back, error)) << error;
    EXPECT_TRUE(back.resume == run.resume);
    EXPECT_EQ(ShareCode::ScriptText(back), ShareCode::ScriptText(run));
    // Its input is stamped from the level's start; the replay's clock starts where the level did.
    EXPECT_EQ(ShareCode::ScriptText(back, 10.0).substr(0, 32), "10.533333 press 0.5 0.300000012\n");
    // The packed format: 2 with the block, 1 (as every code before it) without.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ShareCode::ToBytes(ShareCode::Encode(run), bytes, error)) << error;
    EXPECT_EQ(bytes[0], 2);
    // The vector still holds the bytes of the resumed run; reading 1 at the front shows that
    // ToBytes replaces what was there and does not append.
    ASSERT_TRUE(ShareCode::ToBytes(ShareCode::Encode(SampleRun()), bytes, error)) << error;
    EXPECT_EQ(bytes[0], 1);
}

TEST(ShareCodeTest, ACodeOfOtherContentIsRefusedNamingBothVersions) {
    SharedRun run;
    std::string error;
    // Decode accepts the code without being told which content is installed. Comparing versions is
    // a separate step, which the caller must take before replaying.
    ASSERT_TRUE(ShareCode::Decode(ShareCode::Encode(SampleRun()), run, error)) << error;
    EXPECT_TRUE(ShareCode::CheckContent(run, 0x1234abcd, error));
    EXPECT_FALSE(ShareCode::CheckContent(run, 0x00c0ffee, error));
    EXPECT_NE(error.find("content version 1234abcd"), std::string::npos) << error;
    // Versions are written as eight hex digits with leading zeros, so 0x00c0ffee reads 00c0ffee
    // and not c0ffee.
    EXPECT_NE(error.find("content version 00c0ffee"), std::string::npos) << error;
    EXPECT_NE(error.find("not replayed"), std::string::npos) << error;
}

// Packed bytes built by hand, as a hostile maker could: a header of a level run of
// `micros`, then `count` and the events as given.
std::string Hand(uint64_t count, std::vector<uint8_t> events, uint8_t micros = 100) {
    // In order: format 1, four bytes of content version, mode 0, seed 0, level 1, no bonus, 2
    // objectives, the length and the event count. Numbers are packed seven bits to a byte, with
    // the high bit meaning that more follows, so `micros` and `count` must stay below 128 to fit
    // the single byte each has here.
    std::vector<uint8_t> b{1, 0, 0, 0, 0, 0, 0, 1, 0, 2, micros, static_cast<uint8_t>(count)};
    b.insert(b.end(), events.begin(), events.end());
    return ShareCode::FromBytes(b);
}

// The packed bytes of a code, changed, with a fresh checksum.
std::string WithBytes(const std::string& code, const std::function<void(std::vector<uint8_t>&)>& change) {
    std::vector<uint8_t> b;
    std::string error;
    EXPECT_TRUE(ShareCode::ToBytes(code, b, error)) << error;
    // The change works on the unpacked bytes and may alter their number as well as their values;
    // FromBytes then packs whatever is left.
    change(b);
    return ShareCode::FromBytes(b);
}

struct DamagedCase {
    const char* name;
    // Takes a good code and returns the damaged one. A case may ignore its argument and build a
    // code from nothing.
    std::function<std::string(const std::string& good)> damage;
    const char* reason; // a part of the error
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

TEST(ShareCodeTest, AHandPackedRunDecodes) {
    // The damaged cases below change one thing each of this one, which is good.
    SharedRun out;
    std::string error;
    // The bytes 0x03 and 1 are a key event at time 0 whose key, 1, is space. The default length of
    // 100 microseconds comes back as 0.000100 seconds.
    ASSERT_TRUE(ShareCode::Decode(Hand(1, {0x03, 1}), out, error)) << error;
    EXPECT_EQ(ShareCode::ScriptText(out), "0.000000 key space\n");
    EXPECT_EQ(ShareCode::SecondsText(out), "0.000100");
}

class DamagedShareCodeTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedShareCodeTest, IsRefusedWithAClearErrorAndNoRun) {
    const std::string good = ShareCode::Encode(SampleRun());
    const DamagedCase& c = GetParam();
    SharedRun out;
    // A value no decoded run here would bring, set beforehand so that the 0 expected below proves
    // Decode cleared the caller's run, and did not merely leave it alone.
    out.seed = 99;
    std::string error;
    EXPECT_FALSE(ShareCode::Decode(c.damage(good), out, error));
    // The opening sentence must stand at the very start of the error; the case's own reason may
    // come anywhere in it.
    EXPECT_EQ(error.rfind("The share code is not one this game can play: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(out.input.Empty());
    EXPECT_EQ(out.seed, 0u) << "nothing of a refused code is kept";
}

// Text positions in errors count from 1, so spoiling s[8] is reported as character 9. In the
// packed bytes, index 5 is the mode, after one byte of format and four of content version. The
// resume block starts at 17 with one byte of draws, so its clocks fill bytes 18 to 41 and a cut to
// 30 bytes lands inside them. Its flags byte has two known bits, 1 and 2, which makes 4 the first
// unknown value.
INSTANTIATE_TEST_SUITE_P(
    Codes, DamagedShareCodeTest,
    ::testing::Values(
        DamagedCase{"empty", [](const std::string&) { return std::string(); }, "empty"},
        DamagedCase{"not a code", [](const std::string&) { return std::string("hello world"); }, "does not start with"},
        DamagedCase{"a later format", [](const std::string& g) { return "sb2" + g.substr(3); }, "another format"},
        DamagedCase{"cut to half", [](const std::string& g) { return g.substr(0, g.size() / 2); }, ""},
        DamagedCase{"its last character gone", [](const std::string& g) { return g.substr(0, g.size() - 1); }, ""},
        DamagedCase{"cut to its prefix", [](const std::string& g) { return g.substr(0, 3); }, "cut short"},
        DamagedCase{"a character flipped", [](const std::string& g) { std::string s = g; s[10] = s[10] == 'A' ? 'B' : 'A'; return s; }, "checksum"},
        DamagedCase{"a character from outside base64url", [](const std::string& g) { std::string s = g; s[8] = '+'; return s; }, "character 9"},
        DamagedCase{"two characters swapped", [](const std::string& g) { std::string s = g; std::swap(s[6], s[20]); return s == g ? s + "!" : s; }, ""},
        DamagedCase{"a megabyte long", [](const std::string& g) { return g + std::string(1 << 20, 'A'); }, "more than the 65536"},
        DamagedCase{"format version 9", [](const std::string& g) { return WithBytes(g, [](std::vector<uint8_t>& b) { b[0] = 9; }); }, "format version is 9"},
        DamagedCase{"an unknown mode", [](const std::string& g) { return WithBytes(g, [](std::vector<uint8_t>& b) { b[5] = 7; }); }, "mode (7)"},
        DamagedCase{"a huge event count", [](const std::string&) {
                        // The count is the five bytes ff ff ff ff 0f, which is 2^32 - 1, with a
                        // single event behind it. It is spelled out because Hand casts its count
                        // to one byte and would keep only 0xff. The decoder must refuse the number
                        // itself and not try to make room for that many events.
                        return ShareCode::FromBytes({1, 0, 0, 0, 0, 0, 0, 1, 0, 2, 100, 0xff, 0xff, 0xff, 0xff, 0x0f, 0x03, 1});
                    }, "event count (4294967295)"},
        DamagedCase{"a number of eleven bytes", [](const std::string& g) {
                        // Byte 6 is where the seed starts. Each 0xff says another byte follows,
                        // and a 64-bit number needs ten bytes of seven bits at most, so the
                        // eleventh is one too many.
                        return WithBytes(g, [](std::vector<uint8_t>& b) { b.insert(b.begin() + 6, 11, 0xff); });
                    }, "too long a number"},
        DamagedCase{"bytes after the last event", [](const std::string& g) { return WithBytes(g, [](std::vector<uint8_t>& b) { b.push_back(0); }); }, "follow its last event"},
        DamagedCase{"a release with the pointer up", [](const std::string&) { return Hand(1, {0x02}); }, "release while the pointer is up"},
        // x = 2.0f: float bits 0x40000000, zigzagged 0x80000000.
        DamagedCase{"a press off the view", [](const std::string&) { return Hand(1, {0x00, 0x80, 0x80, 0x80, 0x80, 0x08, 0x00}); }, "0..1"},
        // x = NaN: bits 0x7fc00000, zigzagged 0xff800000.
        DamagedCase{"a press at no number", [](const std::string&) { return Hand(1, {0x00, 0x80, 0x80, 0x80, 0xfc, 0x0f, 0x00}); }, "rules of play"},
        DamagedCase{"an unknown key", [](const std::string&) { return Hand(1, {0x03, 0x7f}); }, "its key (127)"},
        DamagedCase{"an event past the run's end", [](const std::string&) { return Hand(1, {0x80, 0x04, 0x03, 1}, 100); }, "event time"},
        DamagedCase{"more events counted than given", [](const std::string&) { return Hand(3, {0x03, 1}); }, "event count"},
        DamagedCase{"a picked-up run's clock at no number",
                    [](const std::string&) { return ShareCode::Encode(ResumedRun([](SharedRun::Resume& r) { r.time = NAN; })); }, "its clock is not a number"},
        DamagedCase{"a picked-up run's clock past the cap",
                    [](const std::string&) { return ShareCode::Encode(ResumedRun([](SharedRun::Resume& r) { r.fixedTime = 1e300; })); }, "physics clock"},
        DamagedCase{"more numbers drawn than a replay redraws",
                    [](const std::string&) { return ShareCode::Encode(ResumedRun([](SharedRun::Resume& r) { r.draws = ShareCode::kMaxDraws + 1; })); },
                    "numbers drawn (100000001) is outside"},
        DamagedCase{"a picked-up run's time scale infinite",
                    [](const std::string&) { return ShareCode::Encode(ResumedRun([](SharedRun::Resume& r) { r.timeScale = INFINITY; })); }, "time scale"},
        // Format 1, content version 4, mode 1, seed 4, level 1, bonus 1, objectives 1, length 4:
        // the block starts at byte 17; draws 1, three clocks 24, frames 1, four floats 16: flags at 59.
        DamagedCase{"a picked-up run with an unknown flag",
                    [](const std::string&) { return WithBytes(ShareCode::Encode(ResumedRun()), [](std::vector<uint8_t>& b) { b[59] = 4; }); }, "flags (4)"},
        DamagedCase{"a picked-up run cut inside its clocks",
                    [](const std::string&) { return WithBytes(ShareCode::Encode(ResumedRun()), [](std::vector<uint8_t>& b) { b.resize(30); }); }, "ends before its"}),
    NamedByPrint());

} // namespace
} // namespace sb::test
