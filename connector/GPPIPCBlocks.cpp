/*
 * Keeps the bus's registry and each registration's queue in named shared-memory blocks, and does
 * every change as one read-modify-write under the block's lock. The registry is parsed whole into
 * a Registry value, changed there and written back from offset 0; SetBusy is the exception and
 * patches one field in place. A queue is a header (version, end) followed by records: Write
 * appends one and moves the end, Withdraw either moves the end back or retypes the record, and
 * Drain reads everything and resets the header. A Placement lets a writer recheck or take back
 * exactly its own record.
 */
#include "connector/GPPIPCBlocks.h"

#include <algorithm>
#include <ctime>
#include <random>
#include <string>

#include "foundation/GException.h"
#include "foundation/GLog.h"
#include "platform/Wakeup.h"

using namespace GPPIPCFormat;

namespace {

constexpr const char* kWakeupPrefix = "MrvWk";

// A short read gives a shorter string, not trailing zeroes, because the size is cut to what Read
// returned.
std::string ReadAll(GSharedMemoryBase& block, std::uint32_t count) {
    std::string data(count, '\0');
    block.SetCursor(0);
    data.resize(block.Read(data.data(), count));
    return data;
}

void WriteAt(GSharedMemoryBase& block, std::uint32_t offset, const std::string& bytes) {
    block.SetCursor(offset);
    // A short write throws, so no caller goes on to count a half-written record.
    if (block.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size()) {
        throw GSimpleException(kErrShMemWrite);
    }
}

void InitRegistry(GSharedMemoryBase& block) {
    Registry fresh;
    fresh.seed = static_cast<std::uint32_t>(std::clock());
    WriteAt(block, 0, SerializeRegistry(fresh));
}

void InitQueue(GSharedMemoryBase& block) {
    block.SetCursor(0);
    // Version 1 and an end of 8 make the queue empty; older record bytes stay in the block but lie
    // past the end.
    block.WriteUInt32(kVersion);
    block.WriteUInt32(kQueueHeader);
}

// A block whose creator died before setting it up is all zeroes.
bool Unset(GSharedMemoryBase& block) {
    block.SetCursor(0);
    return block.ReadUInt32() == 0 && block.ReadUInt32() == 0;
}

}  // namespace

GPPIPCRegistry::GPPIPCRegistry(const GString& nameSpace, const GShMemID& id, bool create) : nameSpace_(nameSpace) {
    if (create) {
        bool created = false;
        // Registries have machine-wide names: every user's processes meet in them.
        block_ = std::make_unique<GSharedMemoryBase>(nameSpace, id, kRegistryLength, created, InitRegistry,
                                                     platform::ObjectUsers::kEveryUser);
    } else {
        block_ = std::make_unique<GSharedMemoryBase>(nameSpace, id, platform::ObjectUsers::kEveryUser);
    }
    // The check and the set-up happen under the lock. Load's result is dropped: it is called for
    // its check, which throws unless the block is a version-1 registry.
    GSharedMemoryLocker locker(*block_);
    if (create && Unset(*block_)) InitRegistry(*block_);
    Load();
}

bool GPPIPCRegistry::Exists(const GString& nameSpace, const GShMemID& id) { return GSharedMemoryBase::Exists(nameSpace, id); }

Registry GPPIPCRegistry::Load() { return ParseRegistry(ReadAll(*block_, block_->GetLength())); }

// Only the header and entries are written. After one of three entries is removed, the end drops
// from 48 to 36, and bytes 36 to 47 keep the old entry, ignored because of the end.
void GPPIPCRegistry::Store(const Registry& registry) { WriteAt(*block_, 0, SerializeRegistry(registry)); }

std::vector<Entry> GPPIPCRegistry::GetEntries() {
    GSharedMemoryLocker locker(*block_);
    return Load().entries;
}

std::vector<std::uint32_t> GPPIPCRegistry::GetRegistrations(std::uint32_t process) {
    std::vector<std::uint32_t> registrations;
    for (const Entry& e : GetEntries()) {
        if (e.process == process) registrations.push_back(e.registration);
    }
    return registrations;
}

bool GPPIPCRegistry::HasEntry(std::uint32_t process, std::uint32_t registration) {
    for (const Entry& e : GetEntries()) {
        if (e.process == process && e.registration == registration) return true;
    }
    return false;
}

std::uint32_t GPPIPCRegistry::Register(std::uint32_t process, const std::function<bool(std::uint32_t)>& isDead,
                                       std::vector<Entry>& removed, const std::function<void(std::uint32_t)>& prepare) {
    GSharedMemoryLocker locker(*block_);
    Registry registry = Load();
    auto& entries = registry.entries;
    for (auto it = entries.begin(); it != entries.end();) {
        // Entries under the same process id, and those of processes isDead reports, are removed
        // before the room check, so their slots count as free.
        if (it->process == process || (isDead && isDead(it->process))) {
            removed.push_back(*it);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    if (registry.entries.size() >= kMaxEntries) {
        // The removals are stored even when the registry is full, so the block matches what
        // `removed` reports.
        Store(registry);
        throw GSimpleException(kErrShMemTooMany);
    }
    ++registry.seed;
    // The seed is advanced and stored, so each registration draws from a fresh seed.
    // std::minstd_rand yields values from 1 to 2147483646, so an identifier is never 0, which
    // Remove takes to mean every registration.
    std::minstd_rand random(registry.seed);
    std::uint32_t id = 0;
    for (;;) {
        id = static_cast<std::uint32_t>(random());
        // Nor by a removed one: its queue is about to be removed by name.
        auto same = [&](const Entry& e) { return e.registration == id; };
        const bool used = std::any_of(entries.begin(), entries.end(), same) ||
                          std::any_of(removed.begin(), removed.end(), same);
        if (!used) break;
    }
    if (prepare) {
        try {
            prepare(id);
        } catch (...) {
            // The removals and the seed stand, so that the next try draws another identifier.
            Store(registry);
            throw;
        }
    }
    registry.entries.push_back({process, id, 0});
    Store(registry);
    return id;
}

std::vector<Entry> GPPIPCRegistry::Remove(std::uint32_t process, std::uint32_t registration) {
    GSharedMemoryLocker locker(*block_);
    Registry registry = Load();
    std::vector<Entry> removed;
    auto& entries = registry.entries;
    for (auto it = entries.begin(); it != entries.end();) {
        // A registration of 0 matches every entry of the process; RemoveProcess relies on that.
        if (it->process == process && (registration == 0 || it->registration == registration)) {
            removed.push_back(*it);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    if (!removed.empty()) Store(registry);
    return removed;
}

std::vector<Entry> GPPIPCRegistry::RemoveProcess(std::uint32_t process) { return Remove(process, 0); }

void GPPIPCRegistry::SetBusy(std::uint32_t process, std::uint32_t registration, bool busy) {
    GSharedMemoryLocker locker(*block_);
    Registry registry = Load();
    for (std::size_t i = 0; i < registry.entries.size(); ++i) {
        const Entry& e = registry.entries[i];
        if (e.process == process && e.registration == registration) {
            // Busy is an entry's third field. Entry 2 starts at 12 + 2 × 12 = 36, so its busy
            // field is at 44. The field is written in place, and every matching entry gets the
            // value.
            block_->SetCursor(kRegistryHeader + static_cast<std::uint32_t>(i) * kEntrySize + 8);
            block_->WriteUInt32(busy ? 1 : 0);
        }
    }
}

GShMemID GPPIPCQueue::GetID(std::uint32_t process, std::uint32_t registration) {
    return GShMemID::GetSpecialID(GShMemID::kProcess) + GShMemID(std::to_string(process).c_str()) +
           GShMemID::GetSpecialID(GShMemID::kMessageQueue) + GShMemID(std::to_string(registration).c_str());
}

void GPPIPCQueue::Remove(const GString& nameSpace, std::uint32_t process, std::uint32_t registration) {
    GSharedMemoryBase::Remove(nameSpace, GetID(process, registration));
    platform::RemoveWakeup(nameSpace.ToUtf8(), GetWakeupName(process, registration));
}

std::string GPPIPCQueue::GetWakeupName(std::uint32_t process, std::uint32_t registration) {
    return std::string(kWakeupPrefix) + GetID(process, registration).Bytes();
}

std::string GPPIPCQueue::GetTakenWakeupName(std::uint32_t process) {
    return std::string(kWakeupPrefix) + GShMemID::GetSpecialID(GShMemID::kProcess).Bytes() + std::to_string(process) +
           "TK";
}

GPPIPCQueue::GPPIPCQueue(const GString& nameSpace, std::uint32_t process, std::uint32_t registration, bool create) {
    if (create) {
        bool created = false;
        block_ = std::make_unique<GSharedMemoryBase>(nameSpace, GetID(process, registration), kQueueLength, created,
                                                     InitQueue);
    } else {
        block_ = std::make_unique<GSharedMemoryBase>(nameSpace, GetID(process, registration));
        if (block_->GetLength() != kQueueLength) throw GSimpleException(kErrShMemSize);
    }
}

std::string GPPIPCQueue::LoadUsed() {
    block_->SetCursor(0);
    const std::uint32_t version = block_->ReadUInt32();
    const std::uint32_t end = block_->ReadUInt32();
    // An all-zero header, left by a creator that died before setting the block up, is set up here;
    // any other version throws.
    if (version == 0 && end == 0) InitQueue(*block_);
    else if (version != kVersion) throw GSimpleException(kErrIPCUnknownVersion);
    // Only the used part is copied; ParseQueue checks the rest.
    const std::uint32_t used = (end >= kQueueHeader && end <= block_->GetLength()) ? end : kQueueHeader;
    return ReadAll(*block_, used);
}

Queue GPPIPCQueue::Load() { return ParseQueue(LoadUsed()); }

bool GPPIPCQueue::Write(std::uint32_t sender, std::uint32_t message, const GBuffer& payload, bool duplicateCheck,
                        Placement* placed) {
    GSharedMemoryLocker locker(*block_);
    const Queue queue = Load();
    // A duplicate returns true and leaves `placed` untouched, so its offset stays 0.
    if (duplicateCheck && QueueContains(queue, message, payload)) return true;
    // The payload cap is checked first. Example: with the end at 32700 there are 68 bytes free, so
    // a 60-byte payload, which needs 80, is refused.
    if (payload.Size() > kMaxPayload || block_->GetLength() - queue.end < kRecordHeader + payload.Size()) return false;
    std::string record = MakeRecord(sender, message, payload);
    // The record goes in before the end moves; a short write throws and the end stays where it
    // was.
    WriteAt(*block_, queue.end, record);
    block_->SetCursor(4);
    block_->WriteUInt32(queue.end + static_cast<std::uint32_t>(record.size()));
    if (placed) *placed = {queue.end, std::move(record)};
    return true;
}

bool GPPIPCQueue::Contains(std::uint32_t message, const GBuffer& payload) {
    GSharedMemoryLocker locker(*block_);
    return QueueContains(Load(), message, payload);
}

bool GPPIPCQueue::Holds(const Placement& placed) {
    GSharedMemoryLocker locker(*block_);
    // An offset of 0 never names a record, since records start after the 8-byte header.
    return placed.offset != 0 && RecordStandsAt(LoadUsed(), placed.offset, placed.record);
}

bool GPPIPCQueue::Withdraw(const Placement& placed) {
    GSharedMemoryLocker locker(*block_);
    const std::string used = LoadUsed();
    if (placed.offset == 0 || !RecordStandsAt(used, placed.offset, placed.record)) return false;
    // Here used.size() is the queue's end, because LoadUsed reads exactly up to a valid end.
    if (placed.offset + placed.record.size() == used.size()) {
        // The last record: its room is free again.
        block_->SetCursor(4);
        block_->WriteUInt32(placed.offset);
    } else {
        // Records after it stay where they are: their writers look for them there.
        block_->SetCursor(placed.offset);
        // Type 0 is written over the type field only. The length stays, so walks still step over
        // the record.
        block_->WriteUInt32(kWithdrawnType);
    }
    return true;
}

std::vector<Message> GPPIPCQueue::Drain() {
    GSharedMemoryLocker locker(*block_);
    std::vector<Message> messages;
    try {
        messages = Load().messages;
    } catch (const GException& e) {
        // Not a queue this code wrote: start it afresh rather than fail on every tick.
        GLog(GLogLevel::kWarning, "GPPIPCQueue::Drain", "emptied a damaged queue: " + GDescribe(e));
    }
    InitQueue(*block_);
    return messages;
}
