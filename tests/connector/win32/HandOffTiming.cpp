// How long a hand-off takes under the Windows layer (run under Wine in the Windows stage):
// sends until taken to a receiver that waits on its wake-up, as the companion does. Prints
// the median and the 90th percentile; asserts nothing about them, speed is no test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "connector/GPPIPCManager.h"
#include "foundation/GIdleTick.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/SharedMemory.h"
#include "platform/System.h"

namespace {

struct Sink : GPPIPCReceiver {
    void Receive(std::uint32_t, std::uint32_t, const GBuffer&) override {}
};

constexpr int kSends = 50;

int Receive() {
    StartIPCLayer();
    {
        Sink sink;
        GPPIPCManager& bus = *GPPIPCManager::GetInstance();
        bus.Subscribe(145, &sink);
        // Ends when the sender stops it.
        for (;;) {
            SendIdleTick();
            bus.WaitForMessages(1000);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--receiver") == 0) return Receive();
    platform::SetEnvironment("MRV_IPC_NAMESPACE", "mrvtiming" + std::to_string(platform::CurrentProcessId()));
    StartIPCLayer();
    GPPIPCManager& bus = *GPPIPCManager::GetInstance();
    const auto receiver = platform::StartProcess(platform::GetExecutableFile(), {"--receiver"});
    const auto start = std::chrono::steady_clock::now();
    while (bus.GetProcessState(receiver) != GPPIPCManager::kReachable) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
            std::printf("hand-off timing: the receiver never came up\n");
            platform::KillProcess(receiver);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<double> ms;
    int taken = 0;
    for (int i = 0; i < kSends; ++i) {
        const auto t = std::chrono::steady_clock::now();
        taken += bus.Send(receiver, 145, GBuffer("job " + std::to_string(i))) ? 1 : 0;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    platform::KillProcess(receiver);
    platform::WaitProcess(receiver);
    EndIPCLayer();
    std::sort(ms.begin(), ms.end());
    std::printf("hand-off under this system: %d of %d taken; send until taken: median %.3f ms, 90th percentile %.3f ms\n",
                taken, kSends, ms[ms.size() / 2], ms[ms.size() * 9 / 10]);
    return taken == kSends ? 0 : 1;
}
