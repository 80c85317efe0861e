/*
 * Converts between GString's UTF-16 units and byte buffers for four encodings, each kind held as
 * one shared immutable object. Encode and Decode are plain conversions. DecodeText and EncodeText
 * wrap them with byte order mark handling: they detect or strip a mark on read and put one first
 * on write.
 */
#include "GEncoding.h"

#include "platform/CodePage.h"

namespace {

// Builds one unit from each pair of bytes. The unit count is size / 2, so a trailing odd byte is
// dropped. Example: 41 00 read little-endian gives U+0041, and read big-endian gives U+4100.
GString DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units(bytes.size() / 2, u'\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < units.size(); ++i, p += 2) {
        units[i] = bigEndian ? static_cast<char16_t>(p[0] << 8 | p[1]) : static_cast<char16_t>(p[1] << 8 | p[0]);
    }
    return GString(std::move(units));
}

// Writes exactly two bytes per unit, high byte first when big-endian; surrogate pairs pass through
// as two separate units.
GBuffer EncodeUtf16(const GString& text, bool bigEndian) {
    std::string out(text.Length() * 2, '\0');
    char* p = out.data();
    for (char16_t u : text.Units()) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        *p++ = bigEndian ? hi : lo;
        *p++ = bigEndian ? lo : hi;
    }
    return GBuffer(std::move(out));
}

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

constexpr std::string_view kBomLE = "\xFF\xFE";
constexpr std::string_view kBomBE = "\xFE\xFF";
constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";

}  // namespace

GEncodingRef GEncoding::UTF16() {
    // A function-local static, so every call returns the same object, created once on first use.
    static const GEncodingRef e = std::make_shared<GEncoding>(Kind::kUTF16);
    return e;
}
GEncodingRef GEncoding::UTF16BigEndian() {
    static const GEncodingRef e = std::make_shared<GEncoding>(Kind::kUTF16BigEndian);
    return e;
}
GEncodingRef GEncoding::UTF8() {
    static const GEncodingRef e = std::make_shared<GEncoding>(Kind::kUTF8);
    return e;
}
GEncodingRef GEncoding::Platform8Bit() {
    static const GEncodingRef e = std::make_shared<GEncoding>(Kind::kPlatform8Bit);
    return e;
}

// Only kUTF16 yields the mark FF FE; every other kind gives an empty buffer.
GBuffer GEncoding::ByteOrderMark() const {
    return WritesByteOrderMark() ? GBuffer(std::string(kBomLE)) : GBuffer();
}

GBuffer GEncoding::Encode(const GString& text) const {
    switch (kind_) {
    case Kind::kUTF16: return EncodeUtf16(text, false);
    case Kind::kUTF16BigEndian: return EncodeUtf16(text, true);
    case Kind::kUTF8: return GBuffer(text.ToUtf8());
    case Kind::kPlatform8Bit: return GBuffer(platform::UnicodeToAnsi(text.Units()));
    }
    return {};
}

GString GEncoding::Decode(std::string_view bytes) const {
    switch (kind_) {
    case Kind::kUTF16: return DecodeUtf16(bytes, false);
    case Kind::kUTF16BigEndian: return DecodeUtf16(bytes, true);
    case Kind::kUTF8: return GString::FromUtf8(bytes);
    case Kind::kPlatform8Bit: return GString(platform::AnsiToUnicode(bytes));
    }
    return {};
}

GString DecodeText(std::string_view bytes, const GEncoding* encoding) {
    if (!encoding) {
        // Without an encoding the mark decides, checked as FF FE, then FE FF, then EF BB BF;
        // anything else is read with the 8-bit code page.
        if (StartsWith(bytes, kBomLE)) return DecodeUtf16(bytes.substr(2), false);
        if (StartsWith(bytes, kBomBE)) return DecodeUtf16(bytes.substr(2), true);
        if (StartsWith(bytes, kBomUtf8)) return GString::FromUtf8(bytes.substr(3));
        return GEncoding::Platform8Bit()->Decode(bytes);
    }
    switch (encoding->GetKind()) {
    case GEncoding::Kind::kUTF16:
    case GEncoding::Kind::kUTF16BigEndian:
        // A mark overrides the requested byte order: FF FE 41 00 handed in with UTF16BigEndian
        // still decodes little-endian to "A".
        if (StartsWith(bytes, kBomLE)) return DecodeUtf16(bytes.substr(2), false);
        if (StartsWith(bytes, kBomBE)) return DecodeUtf16(bytes.substr(2), true);
        return DecodeUtf16(bytes, encoding->GetKind() == GEncoding::Kind::kUTF16BigEndian);
    case GEncoding::Kind::kUTF8:
        return GString::FromUtf8(StartsWith(bytes, kBomUtf8) ? bytes.substr(3) : bytes);
    case GEncoding::Kind::kPlatform8Bit:
        // Nothing is stripped here; any leading mark bytes go to the code page conversion as they
        // are.
        return encoding->Decode(bytes);
    }
    return {};
}

GBuffer EncodeText(const GString& text, const GEncoding& encoding) {
    // The mark comes first: "A" in kUTF16 gives FF FE 41 00, and in kUTF8 just 41.
    GBuffer out = encoding.ByteOrderMark();
    out.Append(encoding.Encode(text).View());
    return out;
}
