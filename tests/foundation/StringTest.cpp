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
