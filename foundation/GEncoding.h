#pragma once

#include <memory>
#include <string_view>

#include "GBuffer.h"
#include "GString.h"

// A text encoding. Shared and immutable: modules hold it by reference.
class GEncoding {
public:
    enum class Kind {
        kUTF16,         // little-endian; writers put FF FE first
        kUTF16BigEndian,
        kUTF8,
        kPlatform8Bit,  // the system's 8-bit code page (Windows-1252 on POSIX systems)
    };

    static std::shared_ptr<const GEncoding> UTF16();
    static std::shared_ptr<const GEncoding> UTF16BigEndian();
    static std::shared_ptr<const GEncoding> UTF8();
    static std::shared_ptr<const GEncoding> Platform8Bit();

    Kind GetKind() const { return kind_; }
    // Only the UTF-16 (little-endian) writer starts its output with a byte order mark.
    bool WritesByteOrderMark() const { return kind_ == Kind::kUTF16; }
    GBuffer ByteOrderMark() const;

    // Plain conversions; no byte order mark is written or expected.
    GBuffer Encode(const GString& text) const;
    GString Decode(std::string_view bytes) const;

    explicit GEncoding(Kind kind) : kind_(kind) {}

private:
    Kind kind_;
};

using GEncodingRef = std::shared_ptr<const GEncoding>;

// Reads text as the foundation's text stream does. With an encoding: UTF-16 takes FF FE
// (little-endian) or FE FF (big-endian) as a mark and otherwise reads little-endian; UTF-8
// skips EF BB BF. Without one (nullptr) it detects: FF FE, FE FF, EF BB BF, else the
// 8-bit code page. A trailing odd byte of UTF-16 is dropped.
GString DecodeText(std::string_view bytes, const GEncoding* encoding);

// Writes text with the encoding's byte order mark, if it has one.
GBuffer EncodeText(const GString& text, const GEncoding& encoding);
