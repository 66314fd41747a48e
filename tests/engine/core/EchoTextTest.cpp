// Outside text quoted in a log line: escaped so that it can neither break the line
// nor steer a terminal, cut on a character boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EchoText.h"
#include "engine/core/Log.h"
#include "support/CaseName.h"
#include "support/TerminalSafe.h"

namespace sb {
namespace {

struct EchoCase {
    const char* name;
    std::string text;
    size_t maxBytes;
    std::string echoed;
    // GoogleTest finds this friend by argument-dependent lookup, so a failing case is shown by its
    // name and not by its raw bytes.
    friend void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }
};

class EchoTextCase : public testing::TestWithParam<EchoCase> {};

TEST_P(EchoTextCase, ComesOutAsExpected) {
    const EchoCase& c = GetParam();
    EXPECT_EQ(EchoText(c.text, c.maxBytes), c.echoed);
}

// The cut counts bytes of the source, not of the escaped result. "abé" is 4 bytes, so a cut at 3
// falls inside the é, backs up to 2 and reports 2 more. Three stray 0x80 bytes cut at 2 keep two,
// though these print as eight characters. The first case passes its length, 15, because the text
// holds a NUL. Some literals are split in two so that a hex escape does not swallow the digits or
// letters after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EchoTextCase,
    testing::Values(
        EchoCase{"C0ControlsAndDel", std::string("a\nb\tc\rd\0e\x1b[2Jf\x7f", 15), 200, "a\\nb\\tc\\rd\\x00e\\x1b[2Jf\\x7f"},
        EchoCase{"TheOneByteTerminalCommand", "\xc2\x9b" "31m red", 200, "\\u009b31m red"},
        EchoCase{"FirstAndLastC1Controls", "\xc2\x80|\xc2\x85|\xc2\x9f", 200, "\\u0080|\\u0085|\\u009f"},
        EchoCase{"LineAndParagraphSeparators", "a\xe2\x80\xa8" "b\xe2\x80\xa9" "c", 200, "a\\u2028b\\u2029c"},
        EchoCase{"LettersOfAnyScriptPass", "ключ é € 😀 \xc2\xa0 \xef\xbf\xbd", 200, "ключ é € 😀 \xc2\xa0 \xef\xbf\xbd"},
        EchoCase{"AStrayContinuationByte", "a\x80" "b", 200, "a\\x80b"},
        EchoCase{"ALeadByteWithoutItsTail", "a\xc3" "b\xe2\x82", 200, "a\\xc3b\\xe2\\x82"},
        EchoCase{"AnOverlongSlash", "\xc0\xaf|\xe0\x80\xaf", 200, "\\xc0\\xaf|\\xe0\\x80\\xaf"},
        EchoCase{"AnEncodedSurrogate", "\xed\xa0\x80", 200, "\\xed\\xa0\\x80"},
        EchoCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80|\xf5\x80", 200, "\\xf4\\x90\\x80\\x80|\\xf5\\x80"},
        EchoCase{"TheLastCodePointPasses", "\xf4\x8f\xbf\xbf", 200, "\xf4\x8f\xbf\xbf"},
        EchoCase{"ACutBetweenCharacters", "abcdef", 4, "abcd... (2 more bytes)"},
        EchoCase{"ACutInsideATwoByteLetter", "abé", 3, "ab... (2 more bytes)"},
        EchoCase{"ACutInsideAnEmoji", "😀x", 2, "... (5 more bytes)"},
        EchoCase{"ACutAfterAnEscapedByteCountsItAsOne", "\x80\x80\x80", 2, "\\x80\\x80... (1 more bytes)"}),
    test::NamedByPrint());

// Every string of two bytes, and every cut of it and of each with a letter after,
// comes out safe: the mesh of cases a table cannot list.
TEST(EchoText, WhateverTheBytesAndTheCutTheLineIsSafe) {
    // The third byte is a plain letter, so a lead byte in second place is left without its tail.
    // Cuts 0 to 3 run from keeping nothing to keeping the whole text.
    std::string text(3, ' ');
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            text[0] = static_cast<char>(a);
            text[1] = static_cast<char>(b);
            text[2] = 'x';
            for (size_t cut = 0; cut <= 3; ++cut) {
                const std::string line = EchoText(text, cut);
                const std::string why = test::TerminalUnsafe(line);
                // Stops at the first unsafe line, as a fault common to many byte pairs would
                // otherwise report thousands of times.
                ASSERT_EQ(why, "") << std::hex << a << " " << b << " cut at " << cut << ": " << line;
            }
        }
}

TEST(Log, ALineWithOutsideTextReachesItsSinkAsOneSafeLine) {
    std::vector<std::string> lines;
    // The line arrives as a view, so its characters are copied during the call.
    auto previous = Log::SetSink([&](Log::Level, std::string_view line) { lines.emplace_back(line); });
    Log::Error("unknown key \"\xc2\x9b" "2J\xe2\x80\xa8\xff\"");
    // The earlier sink goes back before the checks: a failed ASSERT returns at once and would
    // leave the log holding a lambda that refers to the dead local vector.
    Log::SetSink(std::move(previous));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "unknown key \"\\u009b2J\\u2028\\xff\"");
}

} // namespace
} // namespace sb
