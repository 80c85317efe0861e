#pragma once

#include <string>
#include <vector>

// What every tool does with "--help" and with bad usage: help on stdout with exit 0; the
// reason and the short usage on stderr with exit 2.
namespace tools {

constexpr int kUsageError = 2;

// True when the first argument is "--help" or "-h".
bool AsksForHelp(const std::vector<std::string>& args);
// Prints `help` on stdout; answers 0.
int Help(const char* help);
// Prints "PROGRAM: REASON" and `usage` on stderr; answers kUsageError.
int UsageError(const char* program, const std::string& reason, const char* usage);

}  // namespace tools
