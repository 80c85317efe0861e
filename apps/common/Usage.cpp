/*
 * Helpers shared by the tools: only the first argument is checked for a help request, help goes to
 * stdout, and usage errors go to stderr and return kUsageError.
 */
#include "Usage.h"

#include <cstdio>

namespace tools {

bool AsksForHelp(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "--help" || args[0] == "-h");
}

int Help(const char* help) {
    std::fputs(help, stdout);
    return 0;
}

int UsageError(const char* program, const std::string& reason, const char* usage) {
    std::fprintf(stderr, "%s: %s\n%s", program, reason.c_str(), usage);
    return kUsageError;
}

}  // namespace tools
