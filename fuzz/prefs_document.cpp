// Any bytes as a preference file: read with detection and with each given encoding; whatever
// was read must survive a write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "prefs/GPrefTextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const GEncoding* encodings[] = {nullptr, GEncoding::UTF16().get(), GEncoding::UTF8().get(),
                                    GEncoding::Platform8Bit().get()};
    for (const GEncoding* encoding : encodings) {
        GPrefDictionary doc;
        GPrefTextFormat::ReadDocument(bytes, encoding, doc);
        for (auto it = doc.begin(); it != doc.end();) it = it->second.empty() ? doc.erase(it) : std::next(it);
        // Values that hold a CR or LF come back as CR LF: compare after one round.
        GPrefDictionary once, twice;
        GPrefTextFormat::ReadDocument(GPrefTextFormat::WriteDocument(doc, *GEncoding::UTF16()).View(), nullptr, once);
        GPrefTextFormat::ReadDocument(GPrefTextFormat::WriteDocument(once, *GEncoding::UTF16()).View(), nullptr, twice);
        if (once != twice || once.size() != doc.size()) std::abort();
    }
    return 0;
}
