#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Morvale {

// The traditional PKWARE zip cipher: three 32-bit keys driven through CRC-32 by the
// plain bytes. Every entry starts with a 12-byte encryption header whose last plain
// byte lets a reader reject a wrong password before it decrypts anything else.
// Free of Qt and of the zip container, so that writers and readers share it.
class TraditionalZipCipher {
public:
    static constexpr std::size_t kHeaderSize = 12;

    // The password is taken as its bytes.
    explicit TraditionalZipCipher(std::string_view password);

    void Encrypt(std::uint8_t* data, std::size_t size);
    void Decrypt(std::uint8_t* data, std::size_t size);

    // Encrypts 11 random bytes and the check byte into a header.
    void MakeHeader(const std::uint8_t random[kHeaderSize - 1], std::uint8_t checkByte,
                    std::uint8_t header[kHeaderSize]);
    // Decrypts a header (in place) and answers whether its check byte matches.
    bool CheckHeader(std::uint8_t header[kHeaderSize], std::uint8_t checkByte);

    // The byte a header must end with: the high byte of the CRC-32, or, for an entry whose
    // sizes and CRC follow its data (general-purpose flag bit 3), the high byte of the DOS time.
    static std::uint8_t CheckByte(std::uint32_t crc, std::uint32_t dosDateTime, std::uint32_t flags);

private:
    void Update(std::uint8_t plain) {
        key0_ = Crc(key0_, plain);
        key1_ = (key1_ + (key0_ & 0xff)) * 134775813u + 1;
        key2_ = Crc(key2_, static_cast<std::uint8_t>(key1_ >> 24));
    }
    std::uint8_t StreamByte() const {
        const std::uint32_t t = (key2_ | 2) & 0xffff;
        return static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
    }
    static std::uint32_t Crc(std::uint32_t crc, std::uint8_t byte);

    std::uint32_t key0_;
    std::uint32_t key1_;
    std::uint32_t key2_;
};

}  // namespace Morvale
