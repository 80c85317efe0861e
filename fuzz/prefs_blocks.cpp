// Any text as a stored dictionary or table value; a block that reads must write back to
// text that reads the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "prefs/GPrefTextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    const GString value(units);

    GDict dict;
    if (GPrefTextFormat::TextToDictBlock(value, dict)) {
        GDict back;
        if (!GPrefTextFormat::TextToDictBlock(GPrefTextFormat::DictBlockToText(dict), back)) std::abort();
        GDict again;
        GPrefTextFormat::TextToDictBlock(GPrefTextFormat::DictBlockToText(back), again);
        if (again != back) std::abort();
    }
    GTable<GString> table;
    GPrefTextFormat::TextToTableBlock(value, table);
    GTable<GString> back;
    GPrefTextFormat::TextToTableBlock(GPrefTextFormat::TableBlockToText(table), back);
    if (back.size() != table.size()) std::abort();
    return 0;
}
