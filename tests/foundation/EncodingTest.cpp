/*
 * Checks how DecodeText and EncodeText handle text bytes. Without a given encoding, DecodeText
 * picks UTF-16 in either byte order or UTF-8 from a byte order mark, and otherwise uses the
 * platform 8-bit code page. A given encoding is applied directly, and a mark is still honoured.
 * Only UTF-16 output gets a mark, and the code page maps each of the 256 bytes to one character
 * and back.
 */
#include <gtest/gtest.h>

#include "foundation/GEncoding.h"

namespace {

// Builds a byte string from integers, so test data can hold zero bytes and bytes above 0x7F
// without escapes.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

}  // namespace

TEST(GEncoding, DetectsByteOrderMarksAndFallsBackToCodePage) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"UTF-16 LE", Bytes({0xFF, 0xFE, 'A', 0, 0xAC, 0x20}), u"A\u20AC"},
        {"UTF-16 BE", Bytes({0xFE, 0xFF, 0, 'A', 0x20, 0xAC}), u"A\u20AC"},
        {"UTF-8 with mark", Bytes({0xEF, 0xBB, 0xBF, 'A', 0xE2, 0x82, 0xAC}), u"A\u20AC"},
        {"8-bit", Bytes({'A', 0x80, 0xE9}), u"A\u20AC\u00E9"},
        {"UTF-8 without mark is 8-bit", Bytes({0xC3, 0xA9}), u"\u00C3\u00A9"},
        {"odd UTF-16 byte dropped", Bytes({0xFF, 0xFE, 'A', 0, 'B'}), u"A"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeText(c.bytes, nullptr).Units(), c.text) << c.what;
}

TEST(GEncoding, GivenUtf16HonoursEitherMarkAndDefaultsToLittleEndian) {
    const GEncoding& utf16 = *GEncoding::UTF16();
    // Given UTF-16 with no mark reads little-endian; a big-endian mark overrides that.
    EXPECT_EQ(DecodeText(Bytes({'h', 0, 'i', 0}), &utf16).Units(), u"hi");
    EXPECT_EQ(DecodeText(Bytes({0xFE, 0xFF, 0, 'h'}), &utf16).Units(), u"h");
    EXPECT_EQ(DecodeText(Bytes({0xEF, 0xBB, 0xBF, 'x'}), GEncoding::UTF8().get()).Units(), u"x");
    EXPECT_EQ(DecodeText(Bytes({'x'}), GEncoding::UTF8().get()).Units(), u"x");
}

TEST(GEncoding, OnlyTheUtf16WriterPutsAByteOrderMark) {
    const GString text(u"A\u00E9");
    EXPECT_EQ(EncodeText(text, *GEncoding::UTF16()).Bytes(), Bytes({0xFF, 0xFE, 'A', 0, 0xE9, 0}));
    EXPECT_EQ(EncodeText(text, *GEncoding::UTF8()).Bytes(), Bytes({'A', 0xC3, 0xA9}));
    EXPECT_EQ(EncodeText(text, *GEncoding::Platform8Bit()).Bytes(), Bytes({'A', 0xE9}));
}

TEST(GEncoding, CodePageCoversEveryByteBothWays) {
    const GEncoding& cp = *GEncoding::Platform8Bit();
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const GString text = cp.Decode(all);
    ASSERT_EQ(text.Length(), 256u);
    EXPECT_EQ(text[0x80], 0x20AC);
    EXPECT_EQ(text[0x9F], 0x0178);
    // 0x81 decodes to U+0081, the same value, which is why every byte has a character.
    EXPECT_EQ(text[0x81], 0x0081);
    EXPECT_EQ(text[0xFF], 0x00FF);
    EXPECT_EQ(cp.Encode(text).Bytes(), all);
    // Characters outside the code page are written as '?', including U+0080, whose byte stands for
    // U+20AC here.
    EXPECT_EQ(cp.Encode(GString(u"\u4E2D\u0080")).Bytes(), "??");
}
