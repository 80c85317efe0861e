// Qt-free, so that the fuzz target builds it alone.
#include "GCPTExportPaths.h"

namespace GCPTExportPaths {
namespace {
constexpr std::size_t kMaxNameUnits = 100;
}  // namespace

GString SafeFolderName(const GString& name) {
    std::u16string out;
    for (char16_t c : name.Units()) {
        if (out.size() >= kMaxNameUnits) break;
        const bool refused = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' ||
                             c == u'"' || c == u'<' || c == u'>' || c == u'|';
        out += refused ? u'_' : c;
    }
    // A cut may split a surrogate pair: no name ends in a lone first half.
    while (!out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();
    if (out.find_first_not_of(u'.') == std::u16string::npos) out.assign(out.empty() ? 1 : out.size(), u'_');
    return GString(std::move(out));
}

}  // namespace GCPTExportPaths
