#include "IdleLoop.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include "foundation/GIdleTick.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

}  // namespace

void RunIdleLoop(int tickMs, const std::function<bool()>& afterTick, const std::function<void(int)>& wait) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The pause goes in slices: a sleep that a signal interrupts would go on to its end.
    constexpr int kSliceMs = 20;
    while (!gStop) {
        SendIdleTick();
        if (afterTick && afterTick()) break;
        if (wait) {
            // A signal ends it: poll is never restarted after a handler.
            if (!gStop) wait(tickMs);
            continue;
        }
        for (int left = tickMs; left > 0 && !gStop; left -= kSliceMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, kSliceMs)));
        }
    }
}

bool ParseNumber(const std::string& text, long long min, long long max, long long& value) {
    if (text.empty() || text.size() > 18) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size() || text.find_first_not_of("0123456789", i) != std::string::npos) return false;
    const long long n = std::stoll(text);
    if (n < min || n > max) return false;
    value = n;
    return true;
}
