/*
 * Implements the traditional zip stream cipher, with three keys updated by each plain byte.
 * Encryption and decryption XOR with a stream byte taken from the current keys and then feed the
 * plain byte back. Both sides therefore advance identically, and one object must process an
 * entry's bytes in order, the header first.
 */
#include "zip/TraditionalZipCipher.h"

#include <array>

namespace Morvale {

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Builds the 256-entry table for the reflected CRC-32 polynomial at compile time.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

std::uint32_t TraditionalZipCipher::Crc(std::uint32_t crc, std::uint8_t byte) {
    // A one-byte table-driven CRC step, with no initial or final inversion; the keys use it in
    // this raw form.
    return kCrcTable[(crc ^ byte) & 0xff] ^ (crc >> 8);
}

TraditionalZipCipher::TraditionalZipCipher(std::string_view password)
    : key0_(305419896u), key1_(591751049u), key2_(878082192u) {
    // The password bytes advance the keys exactly as plain data would.
    for (char c : password) Update(static_cast<std::uint8_t>(c));
}

void TraditionalZipCipher::Encrypt(std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t plain = data[i];
        data[i] = plain ^ StreamByte();
        // The key update uses the plain byte, not the cipher byte, in both directions.
        Update(plain);
    }
}

void TraditionalZipCipher::Decrypt(std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t plain = data[i] ^ StreamByte();
        data[i] = plain;
        Update(plain);
    }
}

void TraditionalZipCipher::MakeHeader(const std::uint8_t random[kHeaderSize - 1],
                                      std::uint8_t checkByte, std::uint8_t header[kHeaderSize]) {
    for (std::size_t i = 0; i < kHeaderSize - 1; ++i) header[i] = random[i];
    header[kHeaderSize - 1] = checkByte;
    // Encrypting the header also advances the keys, so the same object then goes on to encrypt the
    // entry's data.
    Encrypt(header, kHeaderSize);
}

bool TraditionalZipCipher::CheckHeader(std::uint8_t header[kHeaderSize], std::uint8_t checkByte) {
    Decrypt(header, kHeaderSize);
    return header[kHeaderSize - 1] == checkByte;
}

std::uint8_t TraditionalZipCipher::CheckByte(std::uint32_t crc, std::uint32_t dosDateTime,
                                             std::uint32_t flags) {
    // Bit 3 means the CRC is not yet known when the header is written, so the second byte of the
    // packed DOS date and time serves instead.
    if (flags & 0x8) return static_cast<std::uint8_t>((dosDateTime >> 8) & 0xff);
    return static_cast<std::uint8_t>(crc >> 24);
}

}  // namespace Morvale
