/*
 * Checks how input scripts are parsed and how bad ones are reported. One good script is compared
 * entry by entry; a table of bad ones must each fail with the file name, the line number and a
 * telling phrase. Further tests feed hostile text through the error message, which must stay short
 * and printable, and try to load paths that are not regular files. Parse and Load share one
 * pattern: they return false and fill the error string.
 */
#include <gtest/gtest.h>

#include "engine/input/InputScript.h"
#include "support/CaseName.h"
#include "support/TerminalSafe.h"

namespace sb {
namespace {

TEST(InputScript, ReadsEveryKindOfLineAndSkipsCommentsAndBlanks) {
    InputScript s;
    std::string error;
    // The mix is deliberate: a tab as separator, a CRLF ending and a blank line must all be taken.
    ASSERT_TRUE(InputScript::Parse("# a tap and a swipe\n"
                                   "0.5 press 0.25 0.75\n"
                                   "\n"
                                   "0.6\tmove 0.3 0.8\r\n"
                                   "0.7 release\n"
                                   "1 key escape\n",
                                   "tap.txt", s, error))
        << error;
    ASSERT_EQ(s.Entries().size(), 4u);
    const auto& e = s.Entries();
    EXPECT_EQ(e[0].action, InputScriptEntry::Action::Press);
    EXPECT_DOUBLE_EQ(e[0].seconds, 0.5);
    EXPECT_FLOAT_EQ(e[0].viewport.x, 0.25f);
    EXPECT_FLOAT_EQ(e[0].viewport.y, 0.75f);
    EXPECT_EQ(e[0].line, 2);
    EXPECT_EQ(e[1].action, InputScriptEntry::Action::Move);
    EXPECT_EQ(e[2].action, InputScriptEntry::Action::Release);
    EXPECT_EQ(e[3].action, InputScriptEntry::Action::Key);
    EXPECT_EQ(e[3].key, Key::Escape);
    EXPECT_EQ(e[3].line, 6);
}

struct BadLine {
    const char* script;
    const char* mentions; // part of the error besides the line number
    int line;
    friend void PrintTo(const BadLine& c, std::ostream* os) { *os << c.script; }
};

class InputScriptBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptBadLine, IsAnErrorNamingTheFileAndLine) {
    const BadLine& c = GetParam();
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.script, "in.txt", s, error));
    EXPECT_NE(error.find("in.txt:" + std::to_string(c.line) + ":"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_TRUE(s.Empty()) << "a bad script replays nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptBadLine,
    ::testing::Values(BadLine{"0 press 0.5\n", "<seconds> press <x> <y>", 1},      //
                      BadLine{"0 press 0.5 0.5 0.5\n", "<seconds> press <x> <y>", 1}, //
                      BadLine{"soon press 0 0\n", "expected", 1},                    //
                      BadLine{"0.1 jump\n", "expected", 1},                          //
                      BadLine{"0.1\n", "expected", 1},                               //
                      BadLine{"0 move 0.1 nan\n", "move", 1},                        //
                      BadLine{"0 key spacebar\n", "unknown key \"spacebar\"", 1},   //
                      BadLine{"0 key\n", "<seconds> key <name>", 1},                 //
                      BadLine{"0 release\n", "release while the pointer is up", 1},  //
                      BadLine{"0 press 0 0\n1 press 0 0\n", "already down", 2},      //
                      BadLine{"1 press 0 0\n0.5 release\n", "backwards", 2},         //
                      BadLine{"-1 key space\n", ">= 0", 1},                          //
                      BadLine{"0 release now\n", "<seconds> release", 1},           //
                      BadLine{"0 press 1.5 0.5\n", "must lie in 0..1", 1},           //
                      BadLine{"0 press 0.5 0.5\n1 move 0.5 -0.01\n", "must lie in 0..1", 2}),
    ::sb::test::NamedByPrint());

TEST(InputScript, ErrorLinesEscapeControlCharactersAndCapWhatTheyEcho) {
    InputScript s;
    std::string error;
    // The length 14 is given because the text holds a NUL, at which a plain literal would end. The
    // newline in the file name has to be escaped too.
    EXPECT_FALSE(InputScript::Parse(std::string("0 key sp\0ace\r\n", 14), "in\nput.txt", s, error));
    EXPECT_NE(error.find("in\\nput.txt:1:"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown key \"sp\\x00ace\""), std::string::npos) << error;
    // This search set also needs its length, 3, or the NUL would be left out of it.
    EXPECT_EQ(error.find_first_of(std::string("\n\r\0", 3)), std::string::npos) << error;

    // An 80 MiB word must not be echoed whole; the message stays under 600 bytes and says how much
    // was left out.
    EXPECT_FALSE(InputScript::Parse("0 jump " + std::string(80u << 20, 'x'), "in.txt", s, error));
    EXPECT_LT(error.size(), 600u);
    EXPECT_NE(error.find("more bytes)"), std::string::npos) << error;

    // A terminal command, a line separator, a stray byte, and two-byte letters whose
    // run the cap would cut in the middle of one.
    std::string letters;
    // The text before the letters is 15 bytes long and each é takes two, so an even cap within the
    // run falls in the middle of a letter.
    for (int i = 0; i < 100; ++i) letters += "é";
    EXPECT_FALSE(InputScript::Parse("0 jump \xc2\x9b" "2J\xe2\x80\xa8\xff" + letters + "\n", "in.txt", s, error));
    EXPECT_NE(error.find("got \"0 jump \\u009b2J\\u2028\\xffé"), std::string::npos) << error;
    EXPECT_EQ(sb::test::TerminalUnsafe(error), "") << error;
}

struct SpecialFile {
    const char* name;
    std::string path;
    const char* rule;
    friend void PrintTo(const SpecialFile& c, std::ostream* os) { *os << c.name; }
};

class InputScriptSpecialFile : public ::testing::TestWithParam<SpecialFile> {};

// A script is read only from a regular file: nothing blocks, nothing runs silently as empty.
TEST_P(InputScriptSpecialFile, IsRefusedSayingWhichRuleFailed) {
    InputScript s;
    std::string error;
    // Reading /dev/zero would never reach an end, so the kind of file has to be settled before its
    // content is read.
    EXPECT_FALSE(InputScript::Load(GetParam().path, s, error));
    EXPECT_NE(error.find(GetParam().rule), std::string::npos) << error;
}

// These are POSIX paths, and each case expects its own reason, so a general failure message would
// not pass.
INSTANTIATE_TEST_SUITE_P(Cases, InputScriptSpecialFile,
                         ::testing::Values(SpecialFile{"DevZero", "/dev/zero", "a character device, not a regular file"},
                                           SpecialFile{"Directory", "/", "a directory, not a regular file"},
                                           SpecialFile{"Missing", "/nonexistent/tap.txt", "cannot be opened"}),
                         [](const ::testing::TestParamInfo<SpecialFile>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sb
