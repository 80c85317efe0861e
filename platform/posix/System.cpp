/*
 * Wraps POSIX calls for error text, the login name, environment variables and program arguments,
 * and picks the user's language from the environment, falling back to "enUS".
 */
#include "platform/System.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "platform/Language.h"

namespace platform {

std::string SystemErrorText(int systemError) {
    char buffer[256] = {};
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(systemError, buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}

GString LogonName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, so 16384 bytes is the first try; each ERANGE
    // doubles the buffer.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    // Any other failure, or no entry for the user, gives an empty name.
    return found && found->pw_name ? GString::FromUtf8(found->pw_name) : GString();
}

std::string GetEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

void SetEnvironment(const char* name, const std::string& value) {
    // An empty value unsets the variable, so GetEnvironment answers the same empty string for
    // both.
    if (value.empty()) ::unsetenv(name);
    else ::setenv(name, value.c_str(), 1);
}

}  // namespace platform

namespace platform {

std::string PreferredLanguage() {
    const std::string own = LanguageFromOwnVariable();
    if (!own.empty()) return own;
    // Only the first of these that is set and non-empty is read; its colon-separated entries are
    // tried in order, so "a:b" tries "a" then "b".
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = GetEnvironment(variable);
        if (value.empty()) continue;
        std::string_view rest = value;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string code = LanguageOfLocale(rest.substr(0, colon));
            if (!code.empty()) return code;
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        // The variable that is set decides, even when nothing fits.
        return "enUS";
    }
    return "enUS";
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // argv[0] is dropped; an argc of 0 or 1 gives an empty list.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace platform
