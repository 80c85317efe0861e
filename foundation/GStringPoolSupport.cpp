#include "GStringPoolSupport.h"

#include <cstring>

#include "GEncoding.h"

// Decodes each entry's text with one decoder picked from the encoding name and adds it under the
// language; a null language or table adds nothing and answers 0.
std::size_t GStringPoolSupport::AddStringPoolData(const char* language, const char* encoding,
                                                  const GStringPoolEntry* table, std::size_t count) {
    if (!language || !table) return 0;
    // Only the exact, case-sensitive name selects UTF-8; null or any other name falls to the 8-bit
    // decoder.
    const bool utf8 = encoding && std::strcmp(encoding, "UTF8") == 0;
    // WinAnsiEncoding is Windows-1252: the 8-bit code page the foundation reads on every system.
    const GEncodingRef decoder = utf8 ? GEncoding::UTF8() : GEncoding::Platform8Bit();
    const GString lang = GString::FromAscii(language);
    for (std::size_t i = 0; i < count; ++i) {
        const char* text = table[i].text ? table[i].text : "";
        GStringPool::AddString(lang, table[i].key, decoder->Decode(text));
    }
    return count;
}
