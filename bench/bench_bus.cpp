// The message bus: how long a send takes to come back with a receiver that ticks every
// 10 ms, and how many 1 KB messages go through.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#include "connector/GPPIPCManager.h"
#include "foundation/GIdleTick.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/SharedMemory.h"
#include "platform/System.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

struct Sink : GPPIPCReceiver {
    void Receive(std::uint32_t, std::uint32_t, const GBuffer&) override {}
};

// The receiving process: ticks every `tickMs` until SIGTERM.
int RunReceiver(int tickMs) {
    std::signal(SIGTERM, [](int) { gStop = 1; });
    StartIPCLayer();
    {
        Sink sink;
        GPPIPCManager::GetInstance()->Subscribe(145, &sink);
        while (!gStop) {
            SendIdleTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(tickMs));
        }
    }
    EndIPCLayer();
    return 0;
}

platform::ProcessId StartReceiver(int tickMs) {
    const auto pid = platform::StartProcess(platform::GetExecutableFile(), {"--bus-receiver", std::to_string(tickMs)});
    while (GPPIPCManager::GetInstance()->GetProcessState(pid) != GPPIPCManager::kReachable) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pid;
}

void StopReceiver(platform::ProcessId pid) {
    platform::StopProcess(pid);
    platform::WaitProcess(pid);
}

// send() returns once the receiver has taken the message; it looks every 300 ms.
void BM_SendUntilTaken(benchmark::State& state) {
    const auto receiver = StartReceiver(10);
    const GBuffer payload(std::string(static_cast<std::size_t>(state.range(0)), 'j'));
    int n = 0;
    for (auto _ : state) {
        // A distinct payload each time, so the duplicate check never merges two sends.
        GBuffer unique = payload;
        unique.Append(std::to_string(n++));
        if (!GPPIPCManager::GetInstance()->Send(receiver, 145, unique)) state.SkipWithError("not taken");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
    StopReceiver(receiver);
}
BENCHMARK(BM_SendUntilTaken)->Arg(1024)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The queue itself: 1 KB records written into a queue and drained by its owner, without
// the sender's wait.
void BM_QueueWriteDrain1KB(benchmark::State& state) {
    GPPIPCQueue queue(GString(), 1, 1);
    const GBuffer payload(std::string(1024, 'q'));
    for (auto _ : state) {
        int written = 0;
        while (queue.Write(2, 145, payload, false)) ++written;  // 31 fit
        benchmark::DoNotOptimize(queue.Drain());
        state.SetItemsProcessed(state.items_processed() + written);
    }
    state.SetBytesProcessed(state.items_processed() * 1024);
}
BENCHMARK(BM_QueueWriteDrain1KB)->Unit(benchmark::kMicrosecond);

// The same with the duplicate check every send uses.
void BM_QueueCheckedWriteDrain1KB(benchmark::State& state) {
    GPPIPCQueue queue(GString(), 1, 2);
    for (auto _ : state) {
        int written = 0;
        for (;; ++written) {
            std::string bytes(1024, 'q');
            std::memcpy(bytes.data(), &written, sizeof written);
            if (!queue.Write(2, 145, GBuffer(bytes), true)) break;
        }
        benchmark::DoNotOptimize(queue.Drain());
        state.SetItemsProcessed(state.items_processed() + written);
    }
    state.SetBytesProcessed(state.items_processed() * 1024);
}
BENCHMARK(BM_QueueCheckedWriteDrain1KB)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--bus-receiver") == 0) return RunReceiver(std::atoi(argv[2]));
    // A bus of its own, so that the benchmark never meets a real one.
    platform::SetEnvironment("MRV_IPC_NAMESPACE", "mrvbench" + std::to_string(::getpid()));
    StartIPCLayer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndIPCLayer();
    platform::RemoveTestNamespaceObjects();
    return 0;
}
