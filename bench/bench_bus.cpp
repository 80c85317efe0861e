// The message bus: how long a send takes to come back with a receiver that ticks every
// 20 ms (the companion's default), with the sender's fixed 300 ms poll and with its adaptive
// one side by side; and how many 1 KB messages go through a queue.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

constexpr int kCompanionTickMs = 20;  // the companion's default tick

double CpuSeconds() {
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A send returns once the receiver has taken the message. The hand-offs come at random
// moments of the receiver's tick, as an export's do. Reported beside the mean: the median
// and the 90th percentile of send-to-taken, and the sender's CPU time per send.
void BM_SendUntilTaken(benchmark::State& state, GPPIPCManager::PollSchedule schedule) {
    GPPIPCManager& bus = *GPPIPCManager::GetInstance();
    bus.SetPollSchedule(schedule);
    const auto receiver = StartReceiver(kCompanionTickMs);
    const GBuffer payload(std::string(1024, 'j'));
    std::mt19937 random(42);
    std::uniform_int_distribution<int> phaseUs(0, kCompanionTickMs * 1000);
    std::vector<double> ms;
    double cpu = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(phaseUs(random)));
        // A distinct payload each time, as real jobs have.
        GBuffer unique = payload;
        unique.Append(std::to_string(n++));
        state.ResumeTiming();
        const double cpuBefore = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (!bus.Send(receiver, 145, unique)) state.SkipWithError("not taken");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu += CpuSeconds() - cpuBefore;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["cpu_us_per_send"] = cpu * 1e6 / static_cast<double>(ms.size());
    state.SetItemsProcessed(state.iterations());
    StopReceiver(receiver);
    bus.SetPollSchedule(GPPIPCManager::kDefaultPoll);
}
// The sender's poll before: a look every 300 ms.
BENCHMARK_CAPTURE(BM_SendUntilTaken, fixed_poll_300ms, GPPIPCManager::PollSchedule{300, 300, 3300})
    ->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SendUntilTaken, adaptive_poll, GPPIPCManager::kDefaultPoll)
    ->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The same with the queue's duplicate check, which a writer may ask for.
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
