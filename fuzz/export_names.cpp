// Names that other programs write (a Connector's name from the registry) made into one folder
// name, and message texts with parameters (texts come from string files): neither may ever
// give a path separator, ".", "..", a control character, a name longer than the file
// system takes, a last blank or dot, or a name Windows keeps for a device, nor two names the same folder, or crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "export/GCPTExportPaths.h"
#include "foundation/GLngString.h"
#include "platform/Paths.h"

namespace {

std::u16string Units(const std::uint8_t* data, std::size_t size) {
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    return units;
}

// The folder name of a Connector's name, checked against every promise it makes.
std::u16string CheckedFolderName(const GString& name) {
    const GString safe = GCPTExportPaths::SafeFolderName(name);
    const std::u16string& units = safe.Units();
    if (units.empty() || units == u"." || units == u".." || platform::NameLength(safe) > platform::kMaxNameLength) std::abort();
    for (char16_t c : units) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == u'/' || c == u'\\') std::abort();
    }
    if (units.back() == u' ' || units.back() == u'.') std::abort();
    std::u16string base = units.substr(0, units.find(u'.'));
    while (!base.empty() && base.back() == u' ') base.pop_back();
    for (char16_t& c : base) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    if (base == u"CON" || base == u"PRN" || base == u"AUX" || base == u"NUL" ||
        (base.size() == 4 && (base.rfind(u"COM", 0) == 0 || base.rfind(u"LPT", 0) == 0) && base[3] >= u'1' && base[3] <= u'9')) {
        std::abort();
    }
    return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string units = Units(data, size);
    const GString name(units);
    CheckedFolderName(name);

    // The input split in two names where its first unit says: different names, different folders.
    if (!units.empty()) {
        const std::size_t at = units[0] % units.size();
        const GString a(units.substr(1, at)), b(units.substr(1 + at));
        if (a != b && CheckedFolderName(a) == CheckedFolderName(b)) std::abort();
    }

    // The same bytes as a frame with parameters: one pass, whatever the text holds.
    GStringPool::AddString(GString(u"enUS"), 1, name);
    GStringPool::AddString(GString(u"enUS"), 2, GString(u"%1%2"));
    const GString text = GLngString(1).AddStringID(2).AddString(name).GetReadableString();
    if (text.Length() > units.size() * (4 + units.size())) std::abort();
    return 0;
}
