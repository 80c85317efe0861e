#include <set>

#include <gtest/gtest.h>

#include "platform/CodePage.h"

// Without a DOS code page of the system's own, names are read in code page 437.
TEST(PosixCodePage, OemNamesAreReadInCodePage437) {
    EXPECT_EQ(platform::OemToUnicode("Gr\x81\xE1" "e \x9B\xB0.txt"), u"Gr\u00FC\u00DFe \u00A2\u2591.txt");
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::u16string text = platform::OemToUnicode(all);
    ASSERT_EQ(text.size(), 256u);
    for (int b = 0; b < 128; ++b) EXPECT_EQ(text[b], static_cast<char16_t>(b));
    EXPECT_EQ(std::set<char16_t>(text.begin(), text.end()).size(), 256u) << "every byte its own character";
    EXPECT_EQ(text[0xFF], u'\u00A0');
}
