#include "GString.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one sequence at `i`; returns its length (at least 1) and the code point,
// or U+FFFD for a malformed, overlong or surrogate sequence.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) { cp = b0; return 1; }
    std::size_t len;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else { cp = kReplacement; return 1; }
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            cp = kReplacement;
            return k;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    return len;
}

// Decodes the unit at `i` with its low surrogate when it starts a pair (advancing `i` past
// it); a lone surrogate is answered as itself.
char32_t DecodeUtf16(std::u16string_view s, std::size_t& i) {
    const char32_t unit = s[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        return 0x10000 + ((unit - 0xD800) << 10) + (s[++i] - 0xDC00);
    }
    return unit;
}

bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Whether the sequence that DecodeUtf8 read at `i` was malformed: a literal U+FFFD
// (EF BF BD) is valid, anything else that decoded to it was not.
bool IsMalformed(std::string_view s, std::size_t i, std::size_t len, char32_t cp) {
    return cp == kReplacement && (len != 3 || s.substr(i, 3) != "\xEF\xBF\xBD");
}

// UTF-8 to UTF-16. A malformed sequence gives U+FFFD or, with `escape`, its first byte as
// U+DC80..U+DCFF: only that byte, as the next one may start a valid sequence.
std::u16string DecodeBytes(std::string_view bytes, bool escape) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        char32_t cp;
        const std::size_t len = DecodeUtf8(bytes, i, cp);
        if (escape && IsMalformed(bytes, i, len, cp)) {
            out += static_cast<char16_t>(0xDC00 + b);
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += len;
    }
    return out;
}

// UTF-16 to UTF-8, a lone surrogate as U+FFFD; with `escaped`, U+DC80..U+DCFF as their bytes.
std::string EncodeBytes(std::u16string_view utf16, bool escaped) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t cp = DecodeUtf16(utf16, i);
        if (escaped && cp >= 0xDC80 && cp <= 0xDCFF) {
            out += static_cast<char>(cp - 0xDC00);
        } else {
            AppendUtf8(out, IsSurrogate(cp) ? kReplacement : cp);
        }
    }
    return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) { return DecodeBytes(utf8, false); }

std::string Utf16ToUtf8(std::u16string_view utf16) { return EncodeBytes(utf16, false); }

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp;
        const std::size_t len = DecodeUtf8(bytes, i, cp);
        if (IsMalformed(bytes, i, len, cp)) return false;
        i += len;
    }
    return true;
}

std::u16string BytesToUtf16Escaped(std::string_view bytes) { return DecodeBytes(bytes, true); }

std::string Utf16EscapedToBytes(std::u16string_view utf16) { return EncodeBytes(utf16, true); }

GString GString::FromUtf8(std::string_view utf8) { return GString(Utf8ToUtf16(utf8)); }

GString GString::FromAscii(std::string_view ascii) {
    std::u16string out;
    out.reserve(ascii.size());
    for (char c : ascii) {
        const auto b = static_cast<unsigned char>(c);
        out += b < 0x80 ? static_cast<char16_t>(b) : char16_t(0xFFFD);
    }
    return GString(std::move(out));
}

const GString& GString::Empty() {
    static const GString empty;
    return empty;
}

std::string GString::ToUtf8() const { return Utf16ToUtf8(units_); }
