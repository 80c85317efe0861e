#include "Json.h"

#include <cstdio>

#include "foundation/GString.h"

std::string JsonString(std::string_view utf8) {
    const std::string text = IsValidUtf8(utf8) ? std::string(utf8) : GString::FromUtf8(utf8).ToUtf8();
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            // The unsigned cast keeps bytes from 0x80 up, which are negative where char is signed,
            // out of this branch, so UTF-8 sequences pass through unchanged.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}
