#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connector/GPPIPCFormat.h"
#include "connector/GSharedMemory.h"

// A registry of the message bus: which processes listen, under which registrations.
// Every operation is one locked step on the block.
class GPPIPCRegistry {
public:
    // Opens the registry, creating it (version 1, the clock as seed, no entries) when
    // `create` is set. Throws 40154 when the block is not a version-1 registry.
    GPPIPCRegistry(const GString& nameSpace, const GShMemID& id, bool create);

    static bool Exists(const GString& nameSpace, const GShMemID& id);
    const GString& GetNamespace() const { return nameSpace_; }

    std::vector<GPPIPCFormat::Entry> GetEntries();
    std::vector<std::uint32_t> GetRegistrations(std::uint32_t process);
    bool HasEntry(std::uint32_t process, std::uint32_t registration);
    // Adds an entry for the process with a new registration identifier drawn from the
    // seed. Before that, the entries already under the process's id (left by an ended
    // process whose id it now has) and those of processes for which `isDead` answers true
    // are removed and returned in `removed`. `prepare` runs with the new identifier under
    // the registry's lock before the entry is stored, so that nobody sees the entry before
    // what it prepares (the owner's queue); when it throws, the entry is not stored.
    // Throws 40171 when the registry is full.
    std::uint32_t Register(std::uint32_t process, const std::function<bool(std::uint32_t)>& isDead,
                           std::vector<GPPIPCFormat::Entry>& removed,
                           const std::function<void(std::uint32_t)>& prepare = {});
    // Removes one entry, or every entry of a process; returns the removed entries.
    std::vector<GPPIPCFormat::Entry> Remove(std::uint32_t process, std::uint32_t registration);
    std::vector<GPPIPCFormat::Entry> RemoveProcess(std::uint32_t process);
    void SetBusy(std::uint32_t process, std::uint32_t registration, bool busy);

private:
    GPPIPCFormat::Registry Load();
    void Store(const GPPIPCFormat::Registry& registry);

    GString nameSpace_;
    std::unique_ptr<GSharedMemoryBase> block_;
};

// The message queue of one registration.
class GPPIPCQueue {
public:
    // Opens the queue, creating it empty when missing and `create` is set. Throws 40165 (2450 on Windows) when
    // it is missing otherwise, 40168 when the block there has another size than a queue.
    GPPIPCQueue(const GString& nameSpace, std::uint32_t process, std::uint32_t registration, bool create = true);

    // "P" + process + "MQ" + registration.
    static GShMemID GetID(std::uint32_t process, std::uint32_t registration);
    // Removes the queue's name and its wake-up's (where named objects outlive their users).
    static void Remove(const GString& nameSpace, std::uint32_t process, std::uint32_t registration);
    // The wake-up beside the queue, set by a sender that wrote to it; an object of its own,
    // so that peers that know nothing of it see the queue unchanged.
    static std::string GetWakeupName(std::uint32_t process, std::uint32_t registration);
    // The wake-up of a sending process, set by whoever took one of its records.
    static std::string GetTakenWakeupName(std::uint32_t process);

    // Where a write put its record: enough for the writer to find exactly that record again.
    struct Placement {
        std::uint32_t offset = 0;  // 0: nothing of this writer's was placed
        std::string record;
    };

    // Appends a record when there is room, and tells where in `placed`; with `duplicateCheck`,
    // a record with the same message and payload already there counts as written (and nothing
    // is placed). Throws 40154 for a block that is not a version-1 queue.
    bool Write(std::uint32_t sender, std::uint32_t message, const GBuffer& payload, bool duplicateCheck,
               Placement* placed = nullptr);
    bool Contains(std::uint32_t message, const GBuffer& payload);
    // Whether the placed record still stands where it was written, that is nobody took it.
    bool Holds(const Placement& placed);
    // Takes the placed record back in one locked step when it still stands: true when it was
    // withdrawn, false when a reader took it first. The record is marked withdrawn (readers
    // skip it), or cut off when it is the last one; no other record moves.
    bool Withdraw(const Placement& placed);
    // Reads every record and empties the queue in one locked step. A block that is not a
    // version-1 queue is set up afresh and gives nothing.
    std::vector<GPPIPCFormat::Message> Drain();

private:
    GPPIPCFormat::Queue Load();
    // The header and the records up to the end; throws 40154 for a block that is not a queue.
    std::string LoadUsed();

    std::unique_ptr<GSharedMemoryBase> block_;
};
