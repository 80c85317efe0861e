#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/GBuffer.h"

// The layout of the message bus's blocks: all fields unsigned 32-bit little-endian.
namespace GPPIPCFormat {

constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kRegistryHeader = 12;       // version, seed, end
constexpr std::uint32_t kEntrySize = 12;            // process, registration, busy
constexpr std::uint32_t kMaxEntries = 256;
constexpr std::uint32_t kRegistryLength = kRegistryHeader + kMaxEntries * kEntrySize;  // 3084
constexpr std::uint32_t kQueueHeader = 8;            // version, end
constexpr std::uint32_t kQueueLength = 32768;
constexpr std::uint32_t kRecordHeader = 20;          // type, rest length, sender, message, payload length
constexpr std::uint32_t kRecordType = 1;
// A record its sender took back; readers skip it as they skip any type but 1.
constexpr std::uint32_t kWithdrawnType = 0;
// The largest payload an empty queue can take: 32768 - 8 - 20.
constexpr std::uint32_t kMaxPayload = kQueueLength - kQueueHeader - kRecordHeader;

struct Entry {
    std::uint32_t process = 0;
    std::uint32_t registration = 0;
    std::uint32_t busy = 0;
    friend bool operator==(const Entry& a, const Entry& b) {
        return a.process == b.process && a.registration == b.registration && a.busy == b.busy;
    }
};

struct Registry {
    std::uint32_t version = kVersion;
    std::uint32_t seed = 0;
    std::vector<Entry> entries;
};

struct Message {
    std::uint32_t sender = 0;
    std::uint32_t message = 0;
    GBuffer payload;
};

struct Queue {
    // Where the next record goes: just past the last whole record.
    std::uint32_t end = kQueueHeader;
    std::vector<Message> messages;
};

std::uint32_t LoadLE32(const void* p);
void StoreLE32(void* p, std::uint32_t value);

// Reads a registry's data. Throws 40154 ("Unknown IPC version") for a version other than 1
// and for an end that is not 12 plus whole entries within the data: such a block is not a
// registry this code can trust.
Registry ParseRegistry(std::string_view data);
// The registry's data (header and entries).
std::string SerializeRegistry(const Registry& registry);

// Reads a queue's data. Throws 40154 for a version other than 1. An end outside the data
// counts as an empty queue; a record whose length runs past the end stops the reading
// there, the records before it stand. Records of another type, and type-1 records whose
// payload length does not match their length, are skipped.
Queue ParseQueue(std::string_view data);
// The bytes of one record.
std::string MakeRecord(std::uint32_t sender, std::uint32_t message, const GBuffer& payload);
// Whether a type-1 record with this message identifier and payload stands in the queue.
bool QueueContains(const Queue& queue, std::uint32_t message, const GBuffer& payload);
// Whether `record` (a type-1 record's bytes) stands whole at `offset` of a queue's data as one
// of its records, found by walking them from the header to the queue's end.
bool RecordStandsAt(std::string_view data, std::uint32_t offset, std::string_view record);

}  // namespace GPPIPCFormat
