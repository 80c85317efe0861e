/*
 * Wraps a std::string as an owned byte sequence, compared and hashed by content, so it can key
 * both ordered and unordered containers.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A byte string: file contents, shared-memory payloads, preference group names and keys.
class GBuffer {
public:
    GBuffer() = default;
    GBuffer(std::string bytes) : bytes_(std::move(bytes)) {}
    GBuffer(const char* bytes) : bytes_(bytes) {}
    // Copies exactly `size` bytes, embedded zeros included, whereas the const char* constructor
    // stops at the first zero.
    GBuffer(const void* data, std::size_t size) : bytes_(static_cast<const char*>(data), size) {}

    const std::string& Bytes() const { return bytes_; }
    std::string& Bytes() { return bytes_; }
    std::string_view View() const { return bytes_; }
    // The same bytes as unsigned values, valid only until the buffer is changed.
    const std::uint8_t* Data() const { return reinterpret_cast<const std::uint8_t*>(bytes_.data()); }
    std::size_t Size() const { return bytes_.size(); }
    bool IsEmpty() const { return bytes_.empty(); }

    GBuffer& Append(std::string_view bytes) { bytes_.append(bytes); return *this; }

    friend bool operator==(const GBuffer& a, const GBuffer& b) { return a.bytes_ == b.bytes_; }
    friend bool operator!=(const GBuffer& a, const GBuffer& b) { return a.bytes_ != b.bytes_; }
    friend bool operator<(const GBuffer& a, const GBuffer& b) { return a.bytes_ < b.bytes_; }

private:
    std::string bytes_;
};

template <>
struct std::hash<GBuffer> {
    // Hashes the bytes as a std::string, consistent with operator==.
    std::size_t operator()(const GBuffer& b) const noexcept { return std::hash<std::string>()(b.Bytes()); }
};
