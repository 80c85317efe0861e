#pragma once

#include <functional>
#include <string>

// The main loop of a program that lives on the message bus: sends the idle tick every
// `tickMs` milliseconds and then calls `afterTick`, until SIGINT or SIGTERM arrives (which
// ends the wait for the next tick at once) or `afterTick` answers true.
// With `wait`, the pause is `wait(tickMs)` instead, which may end early (a message woke it).
void RunIdleLoop(int tickMs, const std::function<bool()>& afterTick = {},
                 const std::function<void(int)>& wait = {});

// Reads a whole decimal number in [min, max]; false for anything else.
bool ParseNumber(const std::string& text, long long min, long long max, long long& value);
