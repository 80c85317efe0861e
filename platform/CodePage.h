#pragma once

#include <string>
#include <string_view>

namespace platform {

// The system's 8-bit ("ANSI") code page. Characters it lacks become "?".
std::u16string AnsiToUnicode(std::string_view bytes);
std::string UnicodeToAnsi(std::u16string_view text);

}  // namespace platform
