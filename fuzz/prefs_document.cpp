// Any bytes as a preference file, read with detection and with each given encoding. What was
// read is written and read back twice, and must keep what the format promises:
// - a second round changes nothing;
// - a group name or key without line ends and with bytes 7 to 127 only survives the first
//   round, and so does its value when that has no line end.
// The format is lossy elsewhere by its definition: a line end in a name or value comes back
// as CR LF and any other byte of a name as "@", so two names that differ only there become one.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "prefs/GPrefTextFormat.h"

namespace {

bool HasLineEnd(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

bool IsClean(const GBuffer& name) {
    for (const std::uint8_t b : name.Bytes()) {
        if (b < 7 || b > 127 || b == '\r' || b == '\n') return false;
    }
    return true;
}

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
            if (entries.empty() || !IsClean(group)) continue;
            const auto found = once.find(group);
            if (found == once.end()) std::abort();
            // Another group that becomes this one replaces its entries; then there is no more to check.
            if (Sources(doc, group) != 1) continue;
            for (const auto& [key, value] : entries) {
                if (!IsClean(key) || Sources(entries, key) != 1) continue;
                const auto kept = found->second.find(key);
                if (kept == found->second.end()) std::abort();
                if (!HasLineEnd(value.Units()) && kept->second != value) std::abort();
            }
        }
    }
    return 0;
}
