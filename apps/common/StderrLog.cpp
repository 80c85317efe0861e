/*
 * Installs a log sink that drops reports below `least` and prints each remaining report on stderr
 * as one "program: text" line.
 */
#include "StderrLog.h"

#include <cstdio>

void LogToStderr(std::string program, GLogLevel least) {
    GSetLogSink([program = std::move(program), least](GLogLevel level, const std::string& text) {
        if (static_cast<int>(level) < static_cast<int>(least)) return;
        std::fprintf(stderr, "%s: %s\n", program.c_str(), text.c_str());
    });
}
