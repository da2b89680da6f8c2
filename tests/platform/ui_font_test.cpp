// Fonts: measuring, wrapping, kerning, outlines, atlas pages and the fallback for missing files.
#include <gtest/gtest.h>

#include "platform/assets/font.h"
#include "platform/core/log.h"

namespace {

using namespace platform;

const char* const SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class UiFont : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::load(SYSTEM_FONT);
        if (!font->has_face()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    FontPtr font;
};

TEST_F(UiFont, WidthIsAdvancesPlusKerning) {
    const int size = 32;
    float sum = 0.0f;
    for (char c : std::string("AVAV"))
        sum += font->glyph(uint32_t(c), size).advance;
    const float kern = font->kerning('A', 'V', size);
    EXPECT_LT(kern, 0.0f) << "DejaVu Sans kerns A and V together";
    EXPECT_FLOAT_EQ(font->string_width("AVAV", size), sum + 3.0f * kern);
    EXPECT_GT(font->string_width("WWW", size), font->string_width("iii", size));
    EXPECT_FLOAT_EQ(font->string_width("", size), 0.0f);
    // Twice the size, about twice the width (hinting rounds each advance).
    EXPECT_NEAR(font->string_width("Hello", 64), 2.0f * font->string_width("Hello", 32), 6.0f);
}

TEST_F(UiFont, StringSizeCountsLines) {
    const int size = 20;
    const glm::vec2 one = font->string_size("Play", size);
    const glm::vec2 two = font->string_size("Play\nOnline lobby", size);
    EXPECT_FLOAT_EQ(one.y, font->line_height(size));
    EXPECT_FLOAT_EQ(two.y, 2.0f * font->line_height(size));
    EXPECT_FLOAT_EQ(two.x, font->string_width("Online lobby", size));
    EXPECT_GT(font->ascent(size), 0.0f);
    EXPECT_GT(font->descent(size), 0.0f);
}

TEST_F(UiFont, WrapKeepsLinesWithinTheWidth) {
    const int size = 15;
    const std::string text =
        "Paint the arena in your colour before the timer runs out; the fighter with more turf wins.";
    for (float width : {60.0f, 140.0f, 300.0f, 5000.0f}) {
        const auto lines = font->wrap_lines(text, size, width);
        std::string joined;
        for (const auto& l : lines) {
            EXPECT_LE(font->string_width(l, size), width) << "'" << l << "' at " << width;
            EXPECT_FALSE(l.empty());
            joined += (joined.empty() ? "" : " ") + l;
        }
        EXPECT_EQ(joined, text) << "words are kept whole and in order at " << width;
        EXPECT_FLOAT_EQ(font->wrapped_height(text, size, width),
                        float(lines.size()) * font->line_height(size));
    }
    EXPECT_EQ(font->wrap_lines(text, size, 5000.0f).size(), 1u);
}

TEST_F(UiFont, WrapBreaksWordsLongerThanALineAndKeepsEmptyLines) {
    const int size = 15;
    const auto lines = font->wrap_lines("Supercalifragilistic", size, 40.0f);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_LE(font->string_width(l, size), 40.0f);
        joined += l;
    }
    EXPECT_EQ(joined, "Supercalifragilistic");
    EXPECT_EQ(font->wrap_lines("a\n\nb", size, 100.0f), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(font->wrap_lines("", size, 100.0f).size(), 1u);
    EXPECT_FLOAT_EQ(font->wrapped_height("", size, 100.0f), font->line_height(size));
}

TEST_F(UiFont, GlyphRunsLandOnTheBaselineAndOutlinesComeFirst) {
    const int size = 24;
    const auto runs = font->shape_line({10, 50}, "Hi!", size, {1, 1, 1, 1}, 2, {0, 0, 0, 1});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].outline);
    EXPECT_FALSE(runs[1].outline);
    ASSERT_EQ(runs[1].glyphs.size(), 3u);
    const GlyphQuad& h = runs[1].glyphs[0];
    EXPECT_NEAR(h.rect.end().y, 50.0f, 1.0f) << "an H sits on the baseline";
    EXPECT_NEAR(h.rect.position.y, 50.0f - font->ascent(size) * 0.75f, 4.0f);
    const GlyphQuad& outlined = runs[0].glyphs[0];
    EXPECT_NEAR(outlined.rect.size.x, h.rect.size.x + 4.0f, 1.0f)
        << "the outline adds its width on both sides";
    // The coverage in the atlas under the H's quad is not blank.
    const Image& page = runs[1].atlas->image();
    ASSERT_EQ(page.channels, 1);
    int lit = 0;
    const int x0 = int(h.uv.position.x * page.width), y0 = int(h.uv.position.y * page.height);
    for (int y = 0; y < int(h.rect.size.y); ++y)
        for (int x = 0; x < int(h.rect.size.x); ++x)
            lit += page.pixels[size_t((y0 + y) * page.width + x0 + x)] > 128;
    EXPECT_GT(lit, 20);
    EXPECT_TRUE(font->shape_line({0, 0}, "   ", size, {1, 1, 1, 1}).empty()) << "blanks draw nothing";
}

TEST_F(UiFont, ManyGlyphsSpillIntoMorePagesWithoutMovingOldOnes) {
    const int size = 120;
    const FontGlyph first = font->glyph('A', size);
    for (uint32_t cp = 'A'; cp <= 'z'; ++cp)
        font->glyph(cp, size);
    EXPECT_GT(font->pages(size).size(), 1u);
    const FontGlyph again = font->glyph('A', size);
    EXPECT_EQ(again.page, first.page);
    EXPECT_EQ(again.uv, first.uv);
}

TEST(UiFontFallback, MissingFileGivesTheDefaultFontAndOneWarning) {
    Font::clear_cache();  // a run before in this process (--gtest_repeat) already warned
    LogCapture log;
    FontPtr f = Font::load("assets/ui/fonts/NoSuchFont.ttf");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->is_fallback());
    EXPECT_TRUE(log.contains("NoSuchFont.ttf"));
    EXPECT_GT(f->string_width("Hello", 16), 0.0f);
    EXPECT_GT(f->line_height(16), 0.0f);
    log.clear();
    EXPECT_EQ(Font::load("assets/ui/fonts/NoSuchFont.ttf"), f) << "cached: no second warning";
    EXPECT_TRUE(log.warnings().empty());
}

TEST(UiFontFallback, Utf8RoundTripsAndStrayBytesAreReplaced) {
    const std::string s = "Ké€😀";
    const auto cps = Font::decode_utf8(s);
    EXPECT_EQ(cps, (std::vector<uint32_t>{'K', 0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(Font::encode_utf8(cps), s);
    EXPECT_EQ(Font::decode_utf8("a\xff"
                                "b"),
              (std::vector<uint32_t>{'a', 0xFFFD, 'b'}));
    EXPECT_EQ(Font::decode_utf8("\xe2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD})) << "cut short";
}

}  // namespace
