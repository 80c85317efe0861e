/*
 * Builds each identifier from a strictly increasing 100-nanosecond timestamp plus a node and clock
 * sequence drawn once per process from a randomly seeded generator, then writes every field
 * big-endian into the 16 bytes.
 */
#include "GUniqueID.h"

#include <chrono>
#include <random>

namespace {

// 100-nanosecond intervals between the Gregorian reform (1582-10-15) and the Unix epoch.
constexpr std::uint64_t kGregorianOffset = 0x01B21DD213814000ULL;

std::mt19937_64& Random() {
    static std::mt19937_64 random{std::random_device{}()};
    return random;
}

// Strictly increasing timestamps, so that identifiers made in the same tick still differ.
std::uint64_t NextTimestamp() {
    static std::uint64_t last = 0;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::uint64_t t = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100) +
                      kGregorianOffset;
    // A reading equal to or before the last one, from a fast caller or a clock set back, becomes
    // one past the last.
    if (t <= last) t = last + 1;
    return last = t;
}

}  // namespace

GUniqueID::GUniqueID() {
    // Only the low 48 bits reach the bytes; bit 40 is the low bit of the first node byte.
    static const std::uint64_t node = Random()() | 0x010000000000ULL;  // multicast bit: not a real address
    static const std::uint16_t clockSequence = static_cast<std::uint16_t>(Random()() & 0x3FFF);
    const std::uint64_t t = NextTimestamp();
    const std::uint32_t timeLow = static_cast<std::uint32_t>(t);
    const std::uint16_t timeMid = static_cast<std::uint16_t>(t >> 32);
    // Bits 48 to 59 of the timestamp, with 1 in the high nibble.
    const std::uint16_t timeHigh = static_cast<std::uint16_t>((t >> 48) & 0x0FFF) | 0x1000;  // version 1
    for (int i = 0; i < 4; ++i) bytes_[i] = static_cast<std::uint8_t>(timeLow >> (24 - 8 * i));
    bytes_[4] = static_cast<std::uint8_t>(timeMid >> 8);
    bytes_[5] = static_cast<std::uint8_t>(timeMid);
    bytes_[6] = static_cast<std::uint8_t>(timeHigh >> 8);
    bytes_[7] = static_cast<std::uint8_t>(timeHigh);
    // The top 6 of the 14 sequence bits under the bits 10: a clockSequence of 0x2ABC gives 0xAA
    // here and 0xBC next.
    bytes_[8] = static_cast<std::uint8_t>(((clockSequence >> 8) & 0x3F) | 0x80);  // RFC 4122 variant
    bytes_[9] = static_cast<std::uint8_t>(clockSequence);
    for (int i = 0; i < 6; ++i) bytes_[10 + i] = static_cast<std::uint8_t>(node >> (40 - 8 * i));
}

std::string GUniqueID::ToHex() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t b : bytes_) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xF];
    }
    return hex;
}
