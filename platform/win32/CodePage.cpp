// The system's own conversions: the "ANSI" and the DOS ("OEM") code pages of the user's locale.
#include "platform/CodePage.h"

#include <climits>

#include "platform/win32/Win32Support.h"

namespace platform {
namespace {

std::u16string ToUnicode(UINT codePage, std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<std::size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) {
        ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                              reinterpret_cast<wchar_t*>(out.data()), n);
    }
    return out;
}

std::string FromUnicode(UINT codePage, std::u16string_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int count = static_cast<int>(text.size());
    const int n = ::WideCharToMultiByte(codePage, 0, wide, count, nullptr, 0, "?", nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(codePage, 0, wide, count, out.data(), n, "?", nullptr);
    return out;
}

}  // namespace

std::u16string AnsiToUnicode(std::string_view bytes) { return ToUnicode(CP_ACP, bytes); }
std::string UnicodeToAnsi(std::u16string_view text) { return FromUnicode(CP_ACP, text); }

// OemToCharBuffW, not CP_OEMCP: it gives the pictures of the DOS screen for the control bytes
// (0x01 a smiling face, 0x7F a house), as DOS names meant them.
std::u16string OemToUnicode(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return {};
    std::u16string out(bytes.size(), u'\0');
    if (!::OemToCharBuffW(bytes.data(), reinterpret_cast<wchar_t*>(out.data()), static_cast<DWORD>(bytes.size()))) {
        return ToUnicode(CP_OEMCP, bytes);
    }
    return out;
}

}  // namespace platform
