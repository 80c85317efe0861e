#include <windows.h>

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

std::u16string System(UINT codePage, const std::string& bytes) {
    std::wstring out(bytes.size() * 2 + 1, L'\0');
    const int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                        static_cast<int>(out.size()));
    return std::u16string(out.begin(), out.begin() + n);
}

}  // namespace

// The OEM conversion is the system's OemToCharBuffW, byte for byte: CP_OEMCP differs from it
// for the control bytes, which DOS showed as pictures.
TEST(WindowsCodePage, OemBytesConvertAsOemToCharDoes) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t expected = 0;
        ASSERT_TRUE(::OemToCharBuffW(&byte, &expected, 1));
        EXPECT_EQ(platform::OemToUnicode(std::string(1, byte)), std::u16string(1, static_cast<char16_t>(expected)))
            << "byte " << b;
    }
}

// Zip entry names in a DOS code page are read in the system's OEM code page, not the ANSI one.
TEST(WindowsCodePage, OemAndAnsiAreTheSystemsTwoPages) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));

    EXPECT_EQ(platform::AnsiToUnicode(all), System(::GetACP(), all));
    EXPECT_EQ(platform::OemToUnicode(""), u"");
    // The pages of a US-English system, as under Wine with a C locale.
    if (::GetOEMCP() == 437) {
        EXPECT_EQ(platform::OemToUnicode("Gr\x81\xE1" "e.txt"), u"Gr\u00FC\u00DFe.txt");
    }
    if (::GetACP() == 1252) {
        EXPECT_EQ(platform::AnsiToUnicode("\x80\xFC"), u"\u20AC\u00FC");
    }
    if (::GetOEMCP() != ::GetACP()) {
        EXPECT_NE(platform::OemToUnicode("\x81\xE1"), platform::AnsiToUnicode("\x81\xE1"));
    }
}
