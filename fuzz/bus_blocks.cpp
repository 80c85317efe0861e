// Random registry and queue blocks fed to the bus's readers, both as plain bytes and as
// shared memory blocks worked on by the registry and queue classes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "connector/GPPIPCBlocks.h"
#include "foundation/GException.h"
#include "platform/SharedMemory.h"
#include "platform/System.h"

using namespace GPPIPCFormat;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void Put(GSharedMemoryBase& block, const std::string& bytes) {
    block.SetCursor(0);
    block.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

std::size_t RecordBytes(const Queue& queue) {
    std::size_t total = kQueueHeader;
    for (const Message& m : queue.messages) total += kRecordHeader + m.payload.Size();
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Never touch a real bus; the objects go at exit.
    platform::SetEnvironment("MRV_IPC_NAMESPACE", "fuzzbus" + std::to_string(::getpid()));
    StartSharedMemoryLayer();
    std::atexit([] { platform::RemoveTestNamespaceObjects(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The parsers on the bytes as they come.
    try {
        const Registry registry = ParseRegistry(input);
        Check(kRegistryHeader + registry.entries.size() * kEntrySize <= std::min<std::size_t>(size, kRegistryLength));
    } catch (const GException& e) {
        Check(e.GetCode() == kErrIPCUnknownVersion);
    }
    try {
        const Queue queue = ParseQueue(input);
        Check(queue.end >= kQueueHeader && queue.end <= std::max<std::size_t>(size, kQueueHeader));
        Check(RecordBytes(queue) <= queue.end);
    } catch (const GException& e) {
        Check(e.GetCode() == kErrIPCUnknownVersion);
    }

    // The same bytes as a registry block and (what follows) as a queue block.
    const std::string registryImage = input.substr(0, std::min<std::size_t>(size, kRegistryLength));
    const std::string queueImage = size > kRegistryLength ? input.substr(kRegistryLength) : input;
    try {
        bool created = false;
        {
            GSharedMemoryBase raw(GString(), "GIPCTest_PP", kRegistryLength, created);
            Put(raw, std::string(kRegistryLength, '\0'));
            Put(raw, registryImage);
        }
        GPPIPCRegistry registry(GString(), "GIPCTest_PP", true);
        std::vector<Entry> removed;
        const auto before = registry.GetEntries().size();
        const std::uint32_t id = registry.Register(1, [](std::uint32_t p) { return p % 3 == 0; }, removed);
        Check(registry.HasEntry(1, id));
        Check(registry.GetEntries().size() == before - removed.size() + 1);
        // Whatever stood under the process's id before went.
        Check(registry.GetRegistrations(1) == std::vector<std::uint32_t>{id});
        registry.SetBusy(1, id, true);
        Check(registry.Remove(1, id).size() == 1);
    } catch (const GException& e) {
        Check(e.GetCode() == kErrIPCUnknownVersion || e.GetCode() == kErrShMemTooMany);
    }
    {
        GPPIPCQueue queue(GString(), 5, 6);
        {
            GSharedMemoryBase raw(GString(), GPPIPCQueue::GetID(5, 6));
            Put(raw, std::string(kQueueLength, '\0'));
            Put(raw, queueImage);
        }
        const GBuffer payload("fuzz");
        try {
            const bool written = queue.Write(9, 145, payload, true);
            if (written) Check(queue.Contains(145, payload));
            // A record of one's own is found where it was put, and taken back exactly once,
            // whatever stands before it.
            GPPIPCQueue::Placement placed;
            if (queue.Write(9, 146, payload, false, &placed)) {
                Check(queue.Holds(placed) && queue.Withdraw(placed));
                Check(!queue.Holds(placed) && !queue.Withdraw(placed));
            }
        } catch (const GException& e) {
            Check(e.GetCode() == kErrIPCUnknownVersion);
        }
        queue.Drain();
        Check(queue.Drain().empty());
        Check(queue.Write(9, 146, payload, false));
        const auto messages = queue.Drain();
        Check(messages.size() == 1 && messages[0].payload == payload);
    }
    return 0;
}
