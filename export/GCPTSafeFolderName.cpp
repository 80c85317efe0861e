// Qt-free, so that the fuzz target builds it alone.
#include "GCPTExportPaths.h"

#include <cstdint>

#include "platform/Paths.h"

namespace GCPTExportPaths {
namespace {

constexpr char16_t kSuffixMark[] = u" ~";
constexpr std::size_t kSuffixDigits = 8;

bool Refused(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' ||
           c == u'"' || c == u'<' || c == u'>' || c == u'|';
}

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }

// Whether the name ends like a suffix of ours: such a name gets one of its own, so that it can
// never equal another name's changed form.
bool EndsLikeSuffix(const std::u16string& name) {
    const std::size_t mark = std::char_traits<char16_t>::length(kSuffixMark);
    if (name.size() < mark + kSuffixDigits) return false;
    const std::size_t start = name.size() - kSuffixDigits - mark;
    if (name.compare(start, mark, kSuffixMark) != 0) return false;
    for (std::size_t i = start + mark; i < name.size(); ++i)
        if (!IsHexDigit(name[i])) return false;
    return true;
}

// " ~" and 8 hex digits of a 64-bit FNV-1a hash of every unit, mixed so that all its bits count.
std::u16string Suffix(const std::u16string& name) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char16_t c : name) {
        hash = (hash ^ (c & 0xFF)) * 0x100000001b3ull;
        hash = (hash ^ (c >> 8)) * 0x100000001b3ull;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    std::u16string out(kSuffixMark);
    for (std::size_t i = 0; i < kSuffixDigits; ++i) out += u"0123456789abcdef"[(hash >> (60 - 4 * i)) & 0xF];
    return out;
}

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Whether Windows takes the name for a device: CON, PRN, AUX, NUL, COM1-COM9 or LPT1-LPT9, in
// any case, alone or before a dot ("PRN.pdf") and trailing blanks. Checked everywhere: a
// folder made here may be copied there.
bool IsDeviceName(const std::u16string& name) {
    std::size_t end = name.find(u'.');
    if (end == std::u16string::npos) end = name.size();
    while (end > 0 && name[end - 1] == u' ') --end;
    std::u16string base;
    for (std::size_t i = 0; i < end; ++i) base += Upper(name[i]);
    if (base == u"CON" || base == u"PRN" || base == u"AUX" || base == u"NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, u"COM") == 0 || base.compare(0, 3, u"LPT") == 0) && base[3] >= u'1' &&
           base[3] <= u'9';
}

// Whether the unit at `i` is the second half of a pair, which a cut must not part from the first.
bool IsPairSecond(const std::u16string& text, std::size_t i) {
    return i > 0 && text[i] >= 0xDC00 && text[i] <= 0xDFFF && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
}

}  // namespace

GString FitName(const GString& stem, const GString& ending) {
    std::u16string cut = stem.Units();
    const std::size_t room = platform::kMaxNameLength;
    if (platform::NameLength(GString(cut) + ending) <= room) return GString(cut) + ending;
    // Shorten by whole characters; the length of the rest is counted once, then per character.
    std::size_t length = platform::NameLength(GString(cut));
    const std::size_t endingLength = platform::NameLength(ending);
    while (!cut.empty() && length + endingLength > room) {
        std::size_t start = cut.size() - 1;
        if (IsPairSecond(cut, start)) --start;
        length -= platform::NameLength(GString(cut.substr(start)));
        cut.erase(start);
    }
    return GString(cut) + ending;
}

GString SafeFolderName(const GString& name) {
    const std::u16string& units = name.Units();
    std::u16string out;
    out.reserve(units.size());
    bool changed = units.empty();
    for (char16_t c : units) {
        const bool refused = Refused(c);
        changed |= refused;
        out += refused ? u'_' : c;
    }
    if (out.find_first_not_of(u'.') == std::u16string::npos) {
        out.assign(out.empty() ? 1 : out.size(), u'_');
        changed = true;
    }
    // Windows drops a last blank or dot from a name; the suffix makes another end.
    changed |= out.back() == u' ' || out.back() == u'.';
    if (IsDeviceName(out)) {
        out.insert(out.begin(), u'_');
        changed = true;
    }
    changed |= EndsLikeSuffix(out) || platform::NameLength(GString(out)) > platform::kMaxNameLength;
    if (!changed) return GString(std::move(out));
    return FitName(GString(std::move(out)), GString(Suffix(units)));
}

}  // namespace GCPTExportPaths
