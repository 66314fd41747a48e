// Fonts from outside the shipped set are untrusted: a bad one is one error line and
// the shipped font, never a crash.
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/settings/helpers/SettingsTestSupport.h"

namespace sb {
namespace {

// Absolute paths of installed font packages; without them the load below fails and the test stops
// with its error text.
const char* const kShipped = "/usr/share/fonts/opentype/inter/Inter-Bold.otf";
const char* const kFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

TEST(FontTest, TheShippedFontAndItsFallbackBakeEveryGlyphWithMetrics) {
    for (const char* path : {kShipped, kFallback}) {
        SCOPED_TRACE(path);
        Font font;
        std::string error;
        ASSERT_TRUE(font.Load(path, error)) << error;
        // The two add up to the requested 48, so the descent counts as a positive distance below
        // the baseline.
        EXPECT_NEAR(font.Ascent(48) + font.Descent(48), 48.0f, 1.5f) << "ascent + descent spans the baked size";
        const Font::Glyph& a = font.GlyphFor('A');
        EXPECT_GT(a.advance, 10.0f);
        // Glyph coordinates grow downwards from the baseline, the opposite of the screen's y, so
        // the top of a letter is negative.
        EXPECT_LT(a.y0, 0.0f) << "above the baseline";
        EXPECT_GT(a.u1, a.u0);
        EXPECT_GT(font.LineWidth("AA", 24), font.LineWidth("A", 24));
    }
}

// One way to spoil a font file: the bytes are built from the shipped font's contents, and the name
// becomes part of the test's name, so it must stay letters and digits.
struct BadFont {
    const char* name;
    std::function<std::string(const std::string& shipped)> bytes;
    // GoogleTest finds this by argument lookup and prints the case's name instead of the object's
    // raw bytes.
    friend void PrintTo(const BadFont& c, std::ostream* os) { *os << c.name; }
};

class FontBadFile : public ::testing::TestWithParam<BadFont> {};

TEST_P(FontBadFile, IsOneErrorLineAndTheShippedFont) {
    test::TempDirectory dir;
    const std::string path = dir / "bad.ttf";
    test::WriteFile(path, GetParam().bytes(test::ReadFile(kShipped)));
    // Must exist before the load, or the error line would go uncaptured.
    test::LogCapture log;
    std::unique_ptr<Font> font = Font::LoadPreferred(path);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GlyphFor('A').advance, 10.0f) << "the shipped font took its place";
    // Exactly one line, and fatal if not, because the next check reads the first entry.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("SPINBLADE_FONT: \"" + path + "\""), std::string::npos) << log.errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontBadFile,
    ::testing::Values(BadFont{"Empty", [](const std::string&) { return std::string(); }},
                      BadFont{"Text", [](const std::string&) { return std::string("not a font at all\n"); }},
                      BadFont{"TruncatedHeader", [](const std::string& f) { return f.substr(0, 200); }},
                      BadFont{"ScrambledTables",
                              [](const std::string& f) {
                                  // Bytes 12 to 203 are inverted, so 0x00 becomes 0xff. The first
                                  // 12 bytes stay intact, so the file still starts like a font and
                                  // the loader gets as far as the table records.
                                  std::string s = f;
                                  // Table offsets and lengths point far outside the file.
                                  for (size_t i = 12; i < 12 + 16 * 12 && i < s.size(); ++i) s[i] = static_cast<char>(0xff - s[i]);
                                  return s;
                              }}),
    [](const ::testing::TestParamInfo<BadFont>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sb
