// Names that other programs write (a Connector's name from the registry) made into one folder
// name, and message texts with parameters (texts come from string files): neither may ever
// give a path separator, ".", "..", a control character or an overlong name, or crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "export/GCPTExportPaths.h"
#include "foundation/GLngString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    const GString name(units);

    const std::u16string safe = GCPTExportPaths::SafeFolderName(name).Units();
    if (safe.empty() || safe.size() > 100 || safe == u"." || safe == u"..") std::abort();
    for (char16_t c : safe) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == u'/' || c == u'\\') std::abort();
    }
    if (safe.back() >= 0xD800 && safe.back() <= 0xDBFF) std::abort();

    // The same bytes as a frame with parameters: one pass, whatever the text holds.
    GStringPool::AddString(GString(u"enUS"), 1, name);
    GStringPool::AddString(GString(u"enUS"), 2, GString(u"%1%2"));
    const GString text = GLngString(1).AddStringID(2).AddString(name).GetReadableString();
    if (text.Length() > units.size() * (4 + units.size())) std::abort();
    return 0;
}
