#pragma once

#include <string>
#include <string_view>

// The JSON string literal of UTF-8 text, quotes included; malformed UTF-8 becomes U+FFFD.
std::string JsonString(std::string_view utf8);
