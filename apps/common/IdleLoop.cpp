#include "IdleLoop.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "foundation/GIdleTick.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

}  // namespace

void RunIdleLoop(int tickMs, const std::function<bool()>& afterTick) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gStop) {
        SendIdleTick();
        if (afterTick && afterTick()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(tickMs));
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
