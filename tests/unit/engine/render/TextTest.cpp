// Text layout and the glyph atlas with the installed font, and the built-in fallback.
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/Overlay.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"

using namespace engine;

namespace {

// Follows text from UTF-8 bytes to code points, then to glyph bitmaps, atlas entries and placed
// quads, and ends with how overlay rectangles are grouped into batches. The log buffer and the
// default font path are shared by the whole process, so tests that count log lines clear the
// buffer first, and tests that change the path put the old one back. The Layout fixture needs the
// real font and fails without it, while the truncation test skips. LayoutText overwrites the
// result object it is given, so its checks must come before the next call.
TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Malformed input gives one U+FFFD per bad byte, not one per broken sequence: E6 81 is two
    // bytes of a three-byte character and yields two. The last case needs all four bytes: their
    // payload bits 0, 1F, 0C and 1F join to 0x1F31F, a single char32_t.
    const Case cases[] = {
        {"abc", U"abc"},
        {"恒星", U"恒星"},
        {"\xE6\x81", U"\uFFFD\uFFFD"},   // cut short
        {"a\xFFz", U"a\uFFFDz"},          // not a lead byte
        {"\xF0\x9F\x8C\x9F", U"\U0001F31F"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
    EXPECT_EQ(EncodeUtf8(U"星云 ok"), "星云 ok");
}

TEST(Font, MissingFileGivesNullAndOneLogLine) {
    Log::SetEcho(false);
    Log::ClearBuffer();
    EXPECT_EQ(Font::Load("no/such/font.ttc"), nullptr);
    // Counts the whole buffer, so it holds only because of the ClearBuffer above. A second message
    // for the same failure would break it too.
    EXPECT_EQ(Log::Tail().size(), 1u);
    EXPECT_TRUE(Log::Contains("no/such/font.ttc"));
}

TEST(Font, DefaultFallsBackToTheBuiltinFontWithABoxForChinese) {
    Log::SetEcho(false);
    const std::string saved = Font::DefaultPath();
    Font::SetDefaultPath("no/such/font.ttc");
    std::shared_ptr<Font> f = Font::Default();
    EXPECT_TRUE(f->IsBuiltin());
    EXPECT_TRUE(f->HasGlyph(U'A'));
    EXPECT_FALSE(f->HasGlyph(U'星'));
    GlyphBitmap box = f->Rasterise(U'星', 32);
    // Fatal on purpose: the pixel reads below index into the bitmap and need one wide enough for
    // its middle to lie clear of the border.
    ASSERT_GT(box.width, 4);
    // The box is hollow: its border is inked, its middle is not.
    EXPECT_EQ(box.coverage[0], 255);
    // Coverage is stored row by row, one byte a pixel. In a box 20 wide and 30 high, the middle is
    // 15 * 20 + 10 = 310.
    EXPECT_EQ(box.coverage[static_cast<std::size_t>(box.height / 2) * box.width + box.width / 2], 0);
    GlyphBitmap a = f->Rasterise(U'A', 32);
    int inked = 0;
    // Any coverage above zero counts, so partly covered edge pixels are included. The test asks
    // only that the letter is not blank, not for an exact shape.
    for (auto c : a.coverage) inked += c > 0;
    EXPECT_GT(inked, 10);
    Font::SetDefaultPath(saved);
}

// The first 1 MiB of the real font used to load, and rasterising a character then read past the end of
// the file (a segfault inside the rasteriser). Its tables are now checked against its length.
TEST(Font, ATruncatedFontIsRefusedAndTheDefaultFallsBackToTheBuiltinFont) {
    std::ifstream in(kDefaultFontPath, std::ios::binary);
    if (!in) GTEST_SKIP() << "the WenQuanYi font is not installed";
    std::vector<char> head(1 << 20);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Trims the buffer to what was really read, so a font shorter than 1 MiB leaves no zero bytes
    // at the end.
    head.resize(static_cast<std::size_t>(in.gcount()));
    // The process id keeps test processes running side by side from overwriting each other's file.
    const std::string cut =
        (std::filesystem::temp_directory_path() / ("quorvia-cut-font-" + std::to_string(::getpid()) + ".ttc"))
            .string();
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before Font::Load opens it.
    std::ofstream(cut, std::ios::binary).write(head.data(), static_cast<std::streamsize>(head.size()));

    Log::SetEcho(false);
    Log::ClearBuffer();
    EXPECT_EQ(Font::Load(cut), nullptr);
    EXPECT_TRUE(Log::Contains("is cut short")) << "the log names why";
    const std::string saved = Font::DefaultPath();
    Font::SetDefaultPath(cut);
    EXPECT_TRUE(Font::Default()->IsBuiltin());
    EXPECT_TRUE(Log::Contains("falls back to the built-in font"));
    Font::SetDefaultPath(saved);
    std::filesystem::remove(cut);
}

// GoogleTest builds a new fixture for each test, so style changes and atlas contents do not carry
// over. A failed ASSERT in SetUp also keeps the test body from running, which is why the bodies
// use m_font without a null check.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        m_font = Font::Load(kDefaultFontPath);
        // The font comes with `make test` (scripts/install-deps.sh): without it these checks fail
        // rather than passing by skipping.
        ASSERT_TRUE(m_font) << "the WenQuanYi font is missing at " << kDefaultFontPath
                            << ": install fonts-wqy-microhei (scripts/install-deps.sh)";
        m_style.font = m_font;
        // Tests that ask the font or the atlas directly pass 20 as well. Change them together, or
        // the widths and glyphs they compare belong to another size.
        m_style.sizePx = 20;
    }
    std::shared_ptr<Font> m_font;
    TextStyle m_style;
    GlyphAtlas m_atlas{128, 1024};
    TextLayout m_out;
};

TEST_F(Layout, ChineseWrapsBetweenAnyCharactersAndLatinAtSpaces) {
    const float cjk = m_font->Advance(U'星', 20);
    // Two and a half advances hold two characters a line, so six characters make three lines, with
    // one quad for each character.
    LayoutText("恒星星座星云", m_style, {0, 0, cjk * 2.5f, 200}, m_atlas, m_out);
    EXPECT_EQ(m_out.lineCount, 3);
    EXPECT_EQ(m_out.quads.size(), 6u);
    // Wide enough for the widest word, too narrow for two.
    const float word = std::max(MeasureText("alpha", m_style).x, MeasureText("gamma", m_style).x);
    LayoutText("alpha beta gamma", m_style, {0, 0, word * 1.2f, 200}, m_atlas, m_out);
    EXPECT_EQ(m_out.lineCount, 3);
    m_style.wrap = false;
    LayoutText("alpha beta gamma", m_style, {0, 0, word * 1.2f, 200}, m_atlas, m_out);
    EXPECT_EQ(m_out.lineCount, 1);
    // Wrapping is still off here, which shows that a newline breaks the line regardless.
    LayoutText("one\ntwo", m_style, {0, 0, 500, 200}, m_atlas, m_out);
    EXPECT_EQ(m_out.lineCount, 2);
}

TEST_F(Layout, AlignmentPlacesTheLineInsideTheRectangle) {
    struct Case {
        TextAlignX x;
        TextAlignY y;
    };
    const ScreenRect rect{100, 50, 300, 120};
    const float w = MeasureText("星座", m_style).x;
    for (const Case& c : {Case{TextAlignX::Left, TextAlignY::Top}, Case{TextAlignX::Center, TextAlignY::Middle},
                          Case{TextAlignX::Right, TextAlignY::Bottom}}) {
        m_style.alignX = c.x;
        m_style.alignY = c.y;
        LayoutText("星座", m_style, rect, m_atlas, m_out);
        const float expectLeft = c.x == TextAlignX::Left     ? rect.x
                                 : c.x == TextAlignX::Center ? rect.x + (rect.width - w) / 2
                                                             : rect.Right() - w;
        EXPECT_NEAR(m_out.bounds.x, expectLeft, 1.0f);
        const float top = m_out.bounds.Top();
        const float expectTop = c.y == TextAlignY::Top      ? rect.Top()
                                : c.y == TextAlignY::Bottom ? rect.y + m_out.bounds.height
                                                            : rect.y + (rect.height + m_out.bounds.height) / 2;
        EXPECT_NEAR(top, expectTop, 1.0f);
        for (const GlyphQuad& q : m_out.quads) {
            EXPECT_GE(q.rect.x, rect.x - 1);
            EXPECT_LE(q.rect.Right(), rect.Right() + 1);
        }
    }
}

TEST_F(Layout, AGlyphTheFontLacksIsMarkedAndDrawnAsABox) {
    LayoutText("星\U0001F9FF", m_style, {0, 0, 400, 100}, m_atlas, m_out);
    ASSERT_EQ(m_out.quads.size(), 2u);
    EXPECT_FALSE(m_out.quads[0].missing);
    EXPECT_TRUE(m_out.quads[1].missing);
    EXPECT_GT(m_out.quads[1].rect.width, 4);
}

TEST_F(Layout, AtlasGrowsAsNewCharactersAppearAndKeepsTheOldOnes) {
    std::u32string many;
    // 400 code points in a row, 0x4E00 to 0x4F8F, all different, so no glyph can be shared and the
    // atlas has to grow within one layout call.
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) many.push_back(c);
    const int before = m_atlas.Height();
    LayoutText(EncodeUtf8(many), m_style, {0, 0, 2000, 2000}, m_atlas, m_out);
    EXPECT_GT(m_atlas.Height(), before);
    // The result must carry the generation the atlas has after the call, growth included, not the
    // one it had when layout began.
    EXPECT_EQ(m_out.atlasGeneration, m_atlas.Generation());
    // The first character was placed before the growth. Its coordinates must still span some width
    // and stay within the texture.
    const AtlasGlyph first = m_atlas.Get(*m_font, 0x4E00, 20);
    EXPECT_GT(first.u1, first.u0);
    EXPECT_LE(first.v1, 1.0f);
    EXPECT_GE(m_atlas.GlyphCount(), 400u);
}

TEST(OverlayList, ClipsAndTexturesSplitBatches) {
    OverlayDrawList list;
    list.AddRect({0, 0, 10, 10}, Color::White());
    list.AddRect({10, 0, 10, 10}, Color::White());
    list.PushClip({0, 0, 50, 50});
    // Nested clips intersect: 0 to 50 and 40 to 140 leave 40 to 50 on both axes, hence the 10 by
    // 10 clip expected below.
    list.PushClip({40, 40, 100, 100});
    list.AddRect({0, 0, 100, 100}, Color::White());
    list.PopClip();
    list.PopClip();
    // The two unclipped rectangles share a batch of 2 * 6 = 12 indices, and the clipped one starts
    // another. Pushing or popping a clip with nothing drawn adds no batch.
    ASSERT_EQ(list.Batches().size(), 2u);
    EXPECT_EQ(list.Batches()[0].indexCount, 12u);
    EXPECT_TRUE(list.Batches()[1].clipped);
    EXPECT_EQ(list.Batches()[1].clip, (ScreenRect{40, 40, 10, 10}));
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

}  // namespace
