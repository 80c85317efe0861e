#pragma once

#include <string>

#include "foundation/GLog.h"

// Has the Qt-free layers' reports from level `least` up printed on stderr, one line each,
// "<program>: <where>: <what>".
void LogToStderr(std::string program, GLogLevel least = GLogLevel::kWarning);
