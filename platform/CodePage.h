#pragma once

#include <string>
#include <string_view>

namespace platform {

// The system's 8-bit ("ANSI") code page. Characters it lacks become "?".
std::u16string AnsiToUnicode(std::string_view bytes);
std::string UnicodeToAnsi(std::u16string_view text);

// The DOS ("OEM") code page, in which zip tools store entry names: the system's own where
// there is one (Windows), the original IBM PC one (437) elsewhere.
std::u16string OemToUnicode(std::string_view bytes);

}  // namespace platform
