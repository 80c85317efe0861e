#pragma once

#include <string_view>

#include "GPrefTypes.h"
#include "foundation/GEncoding.h"

// The preference text format: documents of quoted group names, keys and values between
// marker words, written with CR LF line ends. Shared with the companion application, so
// both directions are byte for byte. The readers never fail loudly: they stop at the first
// thing they don't understand and keep what they have read.
namespace GPrefTextFormat {

// The whole document in the encoding (UTF-16 starts with FF FE). Groups without entries are left out.
GBuffer WriteDocument(const GPrefDictionary& document, const GEncoding& encoding);
// The document as text, without byte order mark.
GString WriteDocumentText(const GPrefDictionary& document);

// Reads a document; with no encoding (nullptr) it is detected from the bytes. `document`
// is emptied first. Returns false when the text is not a document or ends badly; whatever
// was read still stands.
bool ReadDocument(std::string_view bytes, const GEncoding* encoding, GPrefDictionary& document);
bool ReadDocumentText(std::u16string_view text, GPrefDictionary& document);

// A dictionary stored in one preference value.
GString DictBlockToText(const GDict& dict);
bool TextToDictBlock(const GString& value, GDict& dict);

// A list of strings stored in one preference value. Reading never fails; what was read stands.
GString TableBlockToText(const GTable<GString>& table);
void TextToTableBlock(const GString& value, GTable<GString>& table);

// Group names and keys go through this: bytes 7..127 are characters of the same code,
// every other byte is "@" (and back).
GString BytesToAsciiText(const GBuffer& bytes);
GBuffer AsciiTextToBytes(std::u16string_view text);

// The quoted form of a text, with its escapes.
void AppendQuoted(std::u16string& out, std::u16string_view text);

}  // namespace GPrefTextFormat
