#pragma once

#include <array>
#include <cstdint>
#include <string>

// A time-based unique identifier laid out as an RFC 4122 version 1 UUID, with a random
// node (no network address is revealed) and a random clock sequence.
class GUniqueID {
public:
    // A fresh identifier.
    GUniqueID();

    const std::array<std::uint8_t, 16>& Bytes() const { return bytes_; }
    // The 32 hexadecimal digits of the 16 bytes, upper case, without separators.
    std::string ToHex() const;

private:
    std::array<std::uint8_t, 16> bytes_{};
};
