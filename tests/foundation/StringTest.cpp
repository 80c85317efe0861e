#include <gtest/gtest.h>

#include "foundation/GString.h"

TEST(GString, Utf8RoundTripsEveryPlane) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
    const GString s = GString::FromUtf8(text);
    EXPECT_EQ(s.Units(), (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00, u'z'}));
    EXPECT_EQ(s.ToUtf8(), text);
}

TEST(GString, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u16string units;
    };
    const Case cases[] = {
        {"\x80", u"\uFFFD"},                  // lone continuation byte
        {"\xC3", u"\uFFFD"},                  // truncated sequence at the end
        {"\xC3(", u"\uFFFD("},                // truncated before ASCII
        {"\xC0\xAF", u"\uFFFD"},              // overlong "/"
        {"\xED\xA0\x80", u"\uFFFD"},          // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},      // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GString::FromUtf8(c.bytes).Units(), c.units) << testing::PrintToString(c.bytes);
        EXPECT_FALSE(IsValidUtf8(c.bytes)) << testing::PrintToString(c.bytes);
    }
    EXPECT_TRUE(IsValidUtf8("plain \xEF\xBF\xBD and \xF0\x9F\x98\x80"));
}

TEST(GString, LoneSurrogateIsWrittenAsReplacementCharacter) {
    EXPECT_EQ(GString(std::u16string{u'x', 0xD800}).ToUtf8(), "x\xEF\xBF\xBD");
    EXPECT_EQ(GString(std::u16string{0xDC00, u'y'}).ToUtf8(), "\xEF\xBF\xBDy");
}

// Bytes that need not be UTF-8 (POSIX file names) keep every byte: what is not UTF-8 goes
// to U+DC80..U+DCFF and back, one unit per byte.
TEST(GString, EscapedBytesRoundTrip) {
    struct Case {
        std::string bytes;
        std::u16string units;
    };
    const Case cases[] = {
        {"plain \xC3\xA9 \xF0\x9F\x98\x80", u"plain \u00E9 \U0001F600"},
        {"\xEF\xBF\xBD", u"\uFFFD"},                                    // a real U+FFFD stays one
        {"\x80", u"\xDC80"},
        {"\xC3", u"\xDCC3"},
        {"\xC3(", u"\xDCC3("},
        {"\xE2\x82", u"\xDCE2\xDC82"},
        {"\xC0\xAF", u"\xDCC0\xDCAF"},                                  // overlong
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},                        // an encoded surrogate
        {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},                        // ... even U+DC80 itself
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"\xE9\xC3\xA9", u"\xDCE9\u00E9"},                              // a valid sequence after a bad byte
        {"\xF0\x9F\x98\x80\x80", u"\U0001F600\xDC80"},                  // an escape after a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BytesToUtf16Escaped(c.bytes), c.units) << testing::PrintToString(c.bytes);
        EXPECT_EQ(Utf16EscapedToBytes(c.units), c.bytes) << testing::PrintToString(c.bytes);
    }
    // Lone surrogates that no byte gives can't come back as bytes: they are written as U+FFFD.
    EXPECT_EQ(Utf16EscapedToBytes(std::u16string{u'a', 0xD800, u'b', 0xDC7F}), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}
