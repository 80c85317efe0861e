/*
 * Turns a job's path text into a path. Text that does not start with "file:" (matched
 * case-sensitively) is taken as a path unchanged and is not percent-decoded. A file URL has its
 * fragment and query cut off and its host checked, and its path is then percent-decoded. It is
 * accepted only when some query item decodes to exactly "isinddpkg=true".
 */
#include "JobPathText.h"

#include <string>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding; nothing for a broken escape.
std::optional<std::string> PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two characters must follow the '%'. "a%4" (size 3, '%' at index 1) fails, since 1 + 2 >=
        // 3, while "%41" decodes to "A".
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // A decoded byte can be any value, NUL included; PathOfJobText refuses a NUL afterwards.
        out += static_cast<char>(hi << 4 | lo);
        i += 2;
    }
    return out;
}

}  // namespace

std::optional<GPathName> PathOfJobText(const GString& text) {
    const std::string utf8 = text.ToUtf8();
    if (utf8.compare(0, 5, "file:") != 0) return GPathName(text);

    std::string rest = utf8.substr(5);
    // The fragment is cut first, so a '?' inside it never starts a query.
    const std::size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.resize(hash);
    const std::size_t question = rest.find('?');
    const std::string query = question == std::string::npos ? std::string() : rest.substr(question + 1);
    std::string path = rest.substr(0, question);
    // "file:///p" and "file://localhost/p" name the local path /p.
    if (path.compare(0, 2, "//") == 0) {
        const std::size_t slash = path.find('/', 2);
        const std::string host = path.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && host != "localhost") return std::nullopt;
        path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    bool package = false;
    // The loop runs once even for an empty query. Items are split on '&' before decoding, so "%26"
    // stays inside an item. A broken escape only keeps that one item from matching, and
    // "isinddpkg%3Dtrue" does match.
    for (std::size_t begin = 0; begin <= query.size();) {
        std::size_t end = query.find('&', begin);
        if (end == std::string::npos) end = query.size();
        const std::optional<std::string> item = PercentDecoded(query.substr(begin, end - begin));
        package = package || (item && *item == "isinddpkg=true");
        begin = end + 1;
    }
    const std::optional<std::string> decoded = PercentDecoded(path);
    if (!package || !decoded || decoded->empty() || decoded->find('\0') != std::string::npos) return std::nullopt;
    return GPathName::FromUtf8(*decoded);
}
