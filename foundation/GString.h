#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Text as UTF-16 code units, the form the host and every preference file use.
class GString {
public:
    GString() = default;
    GString(std::u16string units) : units_(std::move(units)) {}
    GString(const char16_t* units) : units_(units) {}

    static GString FromUtf8(std::string_view utf8);
    // Bytes 0..127 only; anything else becomes U+FFFD. For literals and identifiers.
    static GString FromAscii(std::string_view ascii);
    static const GString& Empty();

    std::string ToUtf8() const;

    const std::u16string& Units() const { return units_; }
    std::u16string& Units() { return units_; }
    std::size_t Length() const { return units_.size(); }
    bool IsEmpty() const { return units_.empty(); }
    char16_t operator[](std::size_t i) const { return units_[i]; }

    GString& Append(const GString& other) { units_ += other.units_; return *this; }
    GString& Append(char16_t unit) { units_ += unit; return *this; }
    GString& operator+=(const GString& other) { return Append(other); }

    friend bool operator==(const GString& a, const GString& b) { return a.units_ == b.units_; }
    friend bool operator!=(const GString& a, const GString& b) { return a.units_ != b.units_; }
    friend bool operator<(const GString& a, const GString& b) { return a.units_ < b.units_; }
    friend GString operator+(GString a, const GString& b) { return a.Append(b); }

private:
    std::u16string units_;
};

// UTF-8 <-> UTF-16 with U+FFFD for every malformed sequence or lone surrogate.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
bool IsValidUtf8(std::string_view bytes);

// For byte strings that need not be UTF-8, such as file names on POSIX systems: every byte
// that is not part of a valid sequence becomes the lone surrogate U+DC80..U+DCFF, and those
// become their bytes again, so that any byte string survives the way there and back.
std::u16string BytesToUtf16Escaped(std::string_view bytes);
// Lone surrogates other than U+DC80..U+DCFF, which no byte gives, are written as U+FFFD.
std::string Utf16EscapedToBytes(std::u16string_view utf16);

template <>
struct std::hash<GString> {
    std::size_t operator()(const GString& s) const noexcept { return std::hash<std::u16string>()(s.Units()); }
};
