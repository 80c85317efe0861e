// The message bus: how long a send takes to come back with a receiver that waits on its
// wake-up as the companion does, and with one that ticks every 20 ms (the companion's former
// default), beside a pipe round trip between two processes as the floor; how often an idle
// companion wakes; and how many 1 KB messages go through a queue.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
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

// The receiving process: ticks, then waits on its wake-up for at most `tickMs` (with
// `wakes`, as the companion does) or sleeps `tickMs` (as it did), until SIGTERM.
int RunReceiver(int tickMs, bool wakes) {
    std::signal(SIGTERM, [](int) { gStop = 1; });
    StartIPCLayer();
    {
        Sink sink;
        GPPIPCManager& bus = *GPPIPCManager::GetInstance();
        bus.Subscribe(145, &sink);
        while (!gStop) {
            SendIdleTick();
            if (wakes) bus.WaitForMessages(tickMs);
            else std::this_thread::sleep_for(std::chrono::milliseconds(tickMs));
        }
    }
    EndIPCLayer();
    return 0;
}

platform::ProcessId WaitReachable(platform::ProcessId pid) {
    while (GPPIPCManager::GetInstance()->GetProcessState(pid) != GPPIPCManager::kReachable) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pid;
}

platform::ProcessId StartReceiver(int tickMs, bool wakes) {
    return WaitReachable(platform::StartProcess(platform::GetExecutableFile(),
                                                {"--bus-receiver", std::to_string(tickMs), wakes ? "wake" : "tick"}));
}

void StopReceiver(platform::ProcessId pid) {
    platform::StopProcess(pid);
    platform::WaitProcess(pid);
}

constexpr int kOldTickMs = 20;       // the companion's former tick
constexpr int kFallbackTickMs = 1000;  // its tick now, for senders that set no wake-up
constexpr int kSends = 200;

double CpuSeconds() {
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Percentiles(benchmark::State& state, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
}

// A send returns once the receiver has taken the message. The hand-offs come at random
// moments of the old receiver's tick, as an export's do. Reported beside the mean: the
// median, the 90th and 99th percentiles of send-to-taken, and the sender's CPU per send.
void BM_SendUntilTaken(benchmark::State& state, bool wakes) {
    GPPIPCManager& bus = *GPPIPCManager::GetInstance();
    const auto receiver = StartReceiver(wakes ? kFallbackTickMs : kOldTickMs, wakes);
    const GBuffer payload(std::string(1024, 'j'));
    std::mt19937 random(42);
    std::uniform_int_distribution<int> phaseUs(0, kOldTickMs * 1000);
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
    Percentiles(state, ms);
    state.counters["cpu_us_per_send"] = cpu * 1e6 / static_cast<double>(ms.size());
    state.SetItemsProcessed(state.iterations());
    StopReceiver(receiver);
}
BENCHMARK_CAPTURE(BM_SendUntilTaken, woken_receiver, true)
    ->Iterations(kSends)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SendUntilTaken, ticking_receiver_20ms, false)
    ->Iterations(kSends)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: one byte to another process over a pipe and one back.
void BM_PipeRoundTrip(benchmark::State& state) {
    int there[2], back[2];
    if (::pipe(there) != 0 || ::pipe(back) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(there[1]);
        ::close(back[0]);
        char c;
        while (::read(there[0], &c, 1) == 1 && ::write(back[1], &c, 1) == 1) {
        }
        ::_exit(0);
    }
    std::vector<double> ms;
    char c = 'x';
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (::write(there[1], &c, 1) != 1 || ::read(back[0], &c, 1) != 1) state.SkipWithError("pipe broke");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    Percentiles(state, ms);
    for (int fd : {there[0], there[1], back[0], back[1]}) ::close(fd);
    ::waitpid(child, nullptr, 0);
}
BENCHMARK(BM_PipeRoundTrip)->Iterations(kSends)->Unit(benchmark::kMicrosecond)->UseRealTime();

long VoluntarySwitches(platform::ProcessId pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    }
    return -1;
}

// The companion itself, serving and idle for 10 s: how often it wakes (voluntary context
// switches), with its default tick and with the former 20 ms one.
void BM_IdleCompanionWakes(benchmark::State& state, const char* tickMs) {
    std::vector<std::string> args{"serve"};
    if (*tickMs) args.insert(args.end(), {"--tick-ms", tickMs});
    const auto companion = WaitReachable(platform::StartProcess(GPathName::FromUtf8(COMPANION_PATH), args));
    double perSecond = 0;
    for (auto _ : state) {
        const long before = VoluntarySwitches(companion);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        perSecond = (VoluntarySwitches(companion) - before) / 10.0;
    }
    state.counters["wakes_per_s"] = perSecond;
    StopReceiver(companion);
}
BENCHMARK_CAPTURE(BM_IdleCompanionWakes, default_tick, "")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_IdleCompanionWakes, tick_20ms, "20")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
    if (argc == 4 && std::strcmp(argv[1], "--bus-receiver") == 0) {
        return RunReceiver(std::atoi(argv[2]), std::strcmp(argv[3], "wake") == 0);
    }
    // A bus of its own, so that the benchmark never meets a real one; the companion's journal
    // goes to a home of its own.
    platform::SetEnvironment("MRV_IPC_NAMESPACE", "mrvbench" + std::to_string(::getpid()));
    char home[] = "/tmp/mrvbench-home-XXXXXX";
    if (::mkdtemp(home)) {
        platform::SetEnvironment("HOME", home);
        platform::SetEnvironment("XDG_CONFIG_HOME", std::string(home) + "/.config");
    }
    StartIPCLayer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndIPCLayer();
    platform::RemoveTestNamespaceObjects();
    std::system(("rm -rf '" + std::string(home) + "'").c_str());
    return 0;
}
