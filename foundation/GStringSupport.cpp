/*
 * Scrambles by XOR-ing the text's UTF-8 bytes with a fixed byte stream and writing each byte as
 * two lower-case hex digits; descrambling undoes both steps with the same stream.
 */
#include "GStringSupport.h"

#include <cstdint>

namespace GStringSupport {
namespace {

// A fixed key stream: the same text always scrambles the same way.
class KeyStream {
public:
    // One 64-bit step wrapping modulo 2^64, answering the top byte; each call makes a fresh
    // stream, so both directions use the same sequence.
    std::uint8_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint8_t>(state_ >> 56);
    }

private:
    std::uint64_t state_ = 0x4D6F7276616C6521ULL;
};

constexpr char16_t kDigits[] = u"0123456789abcdef";

int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

}  // namespace

GString Scramble(const GString& text) {
    const std::string utf8 = text.ToUtf8();
    KeyStream key;
    std::u16string out;
    for (const char c : utf8) {
        const std::uint8_t b = static_cast<std::uint8_t>(c) ^ key.Next();
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return GString(std::move(out));
}

GString DeScramble(const GString& scrambled) {
    const std::u16string& s = scrambled.Units();
    // An odd length or any digit outside 0-9 and a-f, upper case included, answers empty.
    if (s.size() % 2) return {};
    KeyStream key;
    std::string utf8;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const int hi = DigitValue(s[i]), lo = DigitValue(s[i + 1]);
        if (hi < 0 || lo < 0) return {};
        utf8 += static_cast<char>((hi << 4 | lo) ^ key.Next());
    }
    return GString::FromUtf8(utf8);
}

}  // namespace GStringSupport
