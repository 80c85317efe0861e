// Any bytes as a preference file, read with detection and with each given encoding. What was
// read is written and read back twice, and must keep what the format promises:
// - a second round changes nothing;
// - every group with entries comes back under its written name, and every key under its
//   written name in it, with its value when that has no line end.
// The format is lossy by its definition: a line end in a name or value comes back as CR LF
// and a byte of a name outside 7 to 127 as "@". Two names that differ only there are written
// as one, with the entries of both; of two keys that become one, one value stays.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "prefs/GPrefTextFormat.h"

namespace {

bool HasLineEnd(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

// The name that a write and a read make of `name`: bytes outside 7..127 become "@", and each
// line end (CR LF, LF CR, or a lone CR or LF) becomes CR LF.
GBuffer Image(const GBuffer& name) {
    const std::string& in = name.Bytes();
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(in[i]);
        if (b == '\r' || b == '\n') {
            const char partner = b == '\r' ? '\n' : '\r';
            if (i + 1 < in.size() && in[i + 1] == partner) ++i;
            out += "\r\n";
        } else {
            out += b >= 7 && b <= 127 ? static_cast<char>(b) : '@';
        }
    }
    return GBuffer(std::move(out));
}

// How many of the names become `name` in a write and a read.
template <typename Map>
int Sources(const Map& map, const GBuffer& name) {
    int count = 0;
    for (const auto& entry : map) count += Image(entry.first) == name;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const GEncoding* encodings[] = {nullptr, GEncoding::UTF16().get(), GEncoding::UTF8().get(),
                                    GEncoding::Platform8Bit().get()};
    for (const GEncoding* encoding : encodings) {
        GPrefDictionary doc;
        GPrefTextFormat::ReadDocument(bytes, encoding, doc);
        GPrefDictionary once, twice;
        GPrefTextFormat::ReadDocument(GPrefTextFormat::WriteDocument(doc, *GEncoding::UTF16()).View(), nullptr, once);
        GPrefTextFormat::ReadDocument(GPrefTextFormat::WriteDocument(once, *GEncoding::UTF16()).View(), nullptr, twice);
        if (once != twice) std::abort();

        for (const auto& [group, entries] : doc) {
            // Groups without entries are not written at all.
            if (entries.empty()) continue;
            const auto found = once.find(Image(group));
            if (found == once.end()) std::abort();
            for (const auto& [key, value] : entries) {
                const auto kept = found->second.find(Image(key));
                if (kept == found->second.end()) std::abort();
                // The value is this key's unless another key of the merged groups became the same.
                int sources = 0;
                for (const auto& [other, otherEntries] : doc) {
                    if (Image(other) == found->first) sources += Sources(otherEntries, kept->first);
                }
                if (sources == 1 && !HasLineEnd(value.Units()) && kept->second != value) std::abort();
            }
        }
    }
    return 0;
}
