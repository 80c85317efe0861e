/*
 * Provides process-wide system services on Windows: standard streams in binary mode from start-up,
 * readable system error messages, the logon name, environment variables read and written as UTF-8,
 * the preferred interface language and the program's arguments in UTF-8. The wide-character system
 * calls are wrapped so that callers see only UTF-8 strings.
 */
#include "platform/System.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <vector>

#include "platform/Language.h"
#include "platform/win32/Win32Support.h"

#include <shellapi.h>

namespace platform {
namespace {

// Programs write their output byte for byte, as on POSIX systems: no CR before each LF.
// (Every program links this file: the environment calls are used everywhere.)
struct BinaryStandardStreams {
    // As a global object's constructor, this runs during static initialisation.
    BinaryStandardStreams() {
        _setmode(_fileno(stdin), _O_BINARY);
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
    }
} gBinaryStandardStreams;

}  // namespace

std::string SystemErrorText(int systemError) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<wchar_t*>(&text),
                                     0, nullptr);
    if (n == 0 || !text) return {};
    std::wstring message(text, n);
    ::LocalFree(text);
    // System messages end with a line break, which is trimmed along with trailing spaces.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
        message.pop_back();
    }
    return win32::Utf8FromWide(message);
}

GString LogonName() {
    std::vector<wchar_t> buffer(257);
    DWORD size = static_cast<DWORD>(buffer.size());
    if (!::GetUserNameW(buffer.data(), &size)) {
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return GString();
        // On ERROR_INSUFFICIENT_BUFFER the size holds what is needed, so one retry with that size
        // follows.
        buffer.resize(size);
        if (!::GetUserNameW(buffer.data(), &size)) return GString();
    }
    // The size counts the terminating zero.
    return win32::FromWide(buffer.data(), size > 0 ? size - 1 : 0);
}

std::string GetEnvironment(const char* name) {
    const std::wstring key = win32::WideFromUtf8(name);
    std::vector<wchar_t> buffer(256);
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD n = ::GetEnvironmentVariableW(key.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        // Zero means the variable is missing or empty; both read as an empty string, matching
        // SetEnvironment, which deletes a variable set to empty.
        if (n == 0) return {};
        if (n < buffer.size()) return win32::Utf8FromWide(std::wstring_view(buffer.data(), n));
        // A buffer that is too small makes n the needed size including the terminator: a
        // 300-character value in 256 slots gives 301, and the retry returns 300.
        buffer.resize(n);
    }
}

void SetEnvironment(const char* name, const std::string& value) {
    const std::wstring key = win32::WideFromUtf8(name);
    if (value.empty()) ::SetEnvironmentVariableW(key.c_str(), nullptr);
    else ::SetEnvironmentVariableW(key.c_str(), win32::WideFromUtf8(value).c_str());
}

}  // namespace platform

namespace platform {

std::string PreferredLanguage() {
    const std::string own = LanguageFromOwnVariable();
    if (!own.empty()) return own;
    // The user's UI languages, most wanted first, as a list of names ("de-DE\0fr-FR\0\0").
    ULONG count = 0, size = 0;
    if (::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
        std::vector<wchar_t> names(size);
        if (::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) {
            // The first one decides, as the first variable set does elsewhere.
            const std::string code = LanguageOfLocale(win32::Utf8FromWide(names.data()));
            // Only the first language is tried; if it yields no code, "enUS" is returned without
            // trying the user-default-language route below.
            return code.empty() ? "enUS" : code;
        }
    }
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::LCIDToLocaleName(MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0) {
        const std::string code = LanguageOfLocale(win32::Utf8FromWide(name));
        if (!code.empty()) return code;
    }
    return "enUS";
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    // The wide command line is used only when it splits into as many arguments as argc, so that
    // both describe the same call; element 0, the program, is skipped either way.
    if (wide && count == argc) {
        for (int i = 1; i < count; ++i) args.push_back(win32::Utf8FromWide(wide[i]));
    } else if (argc > 1) {
        args.assign(argv + 1, argv + argc);
    }
    if (wide) ::LocalFree(wide);
    return args;
}

}  // namespace platform
