/*
 * Encodes and decodes the registry and queue layouts, whose fields are unsigned 32-bit
 * little-endian. The parsers work on a copy of a block's bytes and check each length before
 * reading, so a bad header throws or cuts the reading short instead of reading past the data.
 * ParseQueue and RecordStandsAt walk the same chain of records, stepping over each one by its
 * length field.
 */
#include "connector/GPPIPCFormat.h"

#include <algorithm>

#include "foundation/GException.h"

namespace GPPIPCFormat {

// The value is built byte by byte, so it comes out the same on any host byte order and at any
// alignment.
std::uint32_t LoadLE32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

void StoreLE32(void* p, std::uint32_t value) {
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(value >> (8 * i));
}

namespace {
void AppendLE32(std::string& out, std::uint32_t value) {
    char bytes[4];
    StoreLE32(bytes, value);
    out.append(bytes, 4);
}
}  // namespace

Registry ParseRegistry(std::string_view data) {
    if (data.size() < kRegistryHeader || LoadLE32(data.data()) != kVersion) {
        throw GSimpleException(kErrIPCUnknownVersion);
    }
    const std::uint32_t end = LoadLE32(data.data() + 8);
    const std::size_t limit = std::min<std::size_t>(data.size(), kRegistryLength);
    // For example, an end of 30 leaves 18 bytes of entries, which is not a whole number of 12-byte
    // entries, and an end of 3096 passes the 3084 bytes of the largest registry: both throw.
    if (end < kRegistryHeader || end > limit || (end - kRegistryHeader) % kEntrySize != 0) {
        throw GSimpleException(kErrIPCUnknownVersion);
    }
    Registry registry;
    registry.version = kVersion;
    registry.seed = LoadLE32(data.data() + 4);
    for (std::uint32_t at = kRegistryHeader; at < end; at += kEntrySize) {
        registry.entries.push_back({LoadLE32(data.data() + at), LoadLE32(data.data() + at + 4),
                                    LoadLE32(data.data() + at + 8)});
    }
    return registry;
}

std::string SerializeRegistry(const Registry& registry) {
    std::string out;
    AppendLE32(out, registry.version);
    AppendLE32(out, registry.seed);
    // The end follows from the count: two entries give 12 + 24 = 36.
    AppendLE32(out, kRegistryHeader + static_cast<std::uint32_t>(registry.entries.size()) * kEntrySize);
    for (const Entry& e : registry.entries) {
        AppendLE32(out, e.process);
        AppendLE32(out, e.registration);
        AppendLE32(out, e.busy);
    }
    return out;
}

Queue ParseQueue(std::string_view data) {
    if (data.size() < kQueueHeader || LoadLE32(data.data()) != kVersion) throw GSimpleException(kErrIPCUnknownVersion);
    Queue queue;
    const std::uint32_t end = LoadLE32(data.data() + 4);
    if (end < kQueueHeader || end > data.size()) return queue;
    std::uint32_t at = kQueueHeader;
    // `at` never passes `end`, since each step adds 8 plus a length already checked against what
    // is left, so `end - at` cannot wrap.
    while (end - at >= 8) {
        const std::uint32_t type = LoadLE32(data.data() + at);
        const std::uint32_t rest = LoadLE32(data.data() + at + 4);
        if (rest > end - at - 8) break;
        // A record needs 12 bytes after its first 8, for sender, message and payload length.
        if (type == kRecordType && rest >= 12) {
            const std::uint32_t length = LoadLE32(data.data() + at + 16);
            if (length == rest - 12) {
                queue.messages.push_back({LoadLE32(data.data() + at + 8), LoadLE32(data.data() + at + 12),
                                          GBuffer(data.data() + at + kRecordHeader, length)});
            }
        }
        at += 8 + rest;
    }
    // After a clean walk this is the stored end. After a cut it is the start of the bad record,
    // which is where the next write then goes.
    queue.end = at;
    return queue;
}

std::string MakeRecord(std::uint32_t sender, std::uint32_t message, const GBuffer& payload) {
    std::string out;
    AppendLE32(out, kRecordType);
    // The length counts sender, message and payload length plus the payload: a 5-byte payload
    // gives 17 here and a 25-byte record.
    AppendLE32(out, static_cast<std::uint32_t>(payload.Size()) + 12);
    AppendLE32(out, sender);
    AppendLE32(out, message);
    AppendLE32(out, static_cast<std::uint32_t>(payload.Size()));
    out += payload.Bytes();
    return out;
}

bool QueueContains(const Queue& queue, std::uint32_t message, const GBuffer& payload) {
    for (const Message& m : queue.messages) {
        // The sender is not compared.
        if (m.message == message && m.payload == payload) return true;
    }
    return false;
}

bool RecordStandsAt(std::string_view data, std::uint32_t offset, std::string_view record) {
    if (data.size() < kQueueHeader || LoadLE32(data.data()) != kVersion) return false;
    const std::uint32_t end = LoadLE32(data.data() + 4);
    if (end < kQueueHeader || end > data.size() || offset > end || record.size() > end - offset) return false;
    // The same walk as ParseQueue: bytes that only look like the record inside another one's
    // payload are not it.
    std::uint32_t at = kQueueHeader;
    while (at < offset && end - at >= 8) {
        const std::uint32_t rest = LoadLE32(data.data() + at + 4);
        if (rest > end - at - 8) return false;
        at += 8 + rest;
    }
    // The walk lands exactly on the offset only when a record starts there.
    return at == offset && data.substr(offset, record.size()) == record;
}

}  // namespace GPPIPCFormat
