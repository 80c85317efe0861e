#include "GPrefTextFormat.h"

#include <map>
#include <utility>
#include <vector>

namespace GPrefTextFormat {
namespace {

constexpr std::u16string_view kBeginPrefs = u"#BEGINPREFS";
constexpr std::u16string_view kEndPrefs = u"#ENDPREFS";
constexpr std::u16string_view kBeginDict = u"#BEGINDICT";
constexpr std::u16string_view kEndDict = u"#ENDDICT";
constexpr std::u16string_view kBeginTable = u"#BEGINTABLE";
constexpr std::u16string_view kEndTable = u"#ENDTABLE";
constexpr std::u16string_view kLineEnd = u"\r\n";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }
bool IsSpace(char16_t c) { return IsBlank(c) || IsLineEnd(c); }

// Reads words, quoted strings and line rests from text already decoded to UTF-16.
class TextReader {
public:
    explicit TextReader(std::u16string_view text) : text_(text) {}

    void SkipSpaces() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    }
    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    }

    // The next run of characters up to a space, TAB, CR or LF; empty at the end of input.
    std::u16string_view ReadWord() {
        SkipSpaces();
        const std::size_t begin = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
        return text_.substr(begin, pos_ - begin);
    }

    // Everything up to the next line end, which is consumed too (CR LF as one).
    void SkipRestOfLine() {
        while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
        if (pos_ < text_.size() && text_[pos_++] == u'\r' && pos_ < text_.size() && text_[pos_] == u'\n') ++pos_;
    }

    // A quoted string at the current position. Without an opening quote nothing is consumed.
    // An unterminated string fails but delivers what it read.
    bool ReadQuoted(std::u16string& out) {
        out.clear();
        if (pos_ >= text_.size() || text_[pos_] != u'"') return false;
        ++pos_;
        for (;;) {
            const std::size_t stop = text_.find_first_of(u"\"\\", pos_);
            if (stop == std::u16string_view::npos) {
                out.append(text_.substr(pos_));
                pos_ = text_.size();
                return false;
            }
            out.append(text_.substr(pos_, stop - pos_));
            pos_ = stop + 1;
            if (text_[stop] == u'"') return true;
            if (pos_ >= text_.size()) {
                out += u'\\';
                return false;
            }
            const char16_t escaped = text_[pos_++];
            switch (escaped) {
            case u'"': out += u'"'; break;
            case u'\'': out += u'\''; break;
            case u'\\': out += u'\\'; break;
            case u'n': out += u"\r\n"; break;
            case u't': out += u'\t'; break;
            default:
                out += u'\\';
                out += escaped;
                break;
            }
        }
    }

private:
    std::u16string_view text_;
    std::size_t pos_ = 0;
};

bool ReadDict(TextReader& reader, GDict& dict) {
    dict.clear();
    if (reader.ReadWord() != kBeginDict) return false;
    reader.SkipSpaces();
    std::u16string key, value;
    for (;;) {
        // Only blanks here: an empty line between entries ends the dictionary badly.
        reader.SkipBlanks();
        if (reader.ReadQuoted(key)) {
            reader.SkipBlanks();
            if (!reader.ReadQuoted(value)) return false;
            reader.SkipRestOfLine();
            dict[AsciiTextToBytes(key)] = GString(value);
            continue;
        }
        const std::u16string_view word = reader.ReadWord();
        if (word.empty() || word[0] != u'#') return false;
        reader.SkipRestOfLine();  // "#ENDDICT", or any other marker word, ends it
        return true;
    }
}

bool ReadDocument(TextReader& reader, GPrefDictionary& document) {
    document.clear();
    if (reader.ReadWord() != kBeginPrefs) return false;
    std::u16string name;
    for (;;) {
        reader.SkipSpaces();
        if (!reader.ReadQuoted(name)) {
            const std::u16string_view word = reader.ReadWord();
            return word.empty() || word == kEndPrefs;
        }
        const GBuffer group = AsciiTextToBytes(name);
        if (!ReadDict(reader, document[group])) {
            document.erase(group);
            return true;
        }
    }
}

// Names that differ only where the format can't tell them apart (a byte outside 7..127, the
// form of a line end) write alike. Written twice, a reader would keep only the last group or
// entry of that name; so they are written once, with the entries of all of them, the later
// value of a key winning. A name of bytes 7..127 without line ends is written as itself.
bool WritesAsItself(const GBuffer& name) {
    for (const std::uint8_t b : name.Bytes()) {
        if (b < 7 || b > 127 || b == '\r' || b == '\n') return false;
    }
    return true;
}

template <typename Map>
bool AllWriteAsThemselves(const Map& map) {
    for (const auto& entry : map) {
        if (!WritesAsItself(entry.first)) return false;
    }
    return true;
}

void AppendEntry(std::u16string& out, std::u16string_view quotedKey, const GString& value) {
    out += quotedKey;
    out += u' ';
    AppendQuoted(out, value.Units());
    out += kLineEnd;
}

// The entries of the dictionaries that are written as one.
void AppendEntries(std::u16string& out, const std::vector<const GDict*>& sources) {
    std::u16string quoted;
    if (sources.size() == 1 && AllWriteAsThemselves(*sources.front())) {
        for (const auto& [key, value] : *sources.front()) {
            quoted.clear();
            AppendQuoted(quoted, BytesToAsciiText(key).Units());
            AppendEntry(out, quoted, value);
        }
        return;
    }
    std::vector<std::pair<std::u16string, const GString*>> entries;
    std::map<std::u16string, std::size_t> byKey;
    for (const GDict* dict : sources) {
        for (const auto& [key, value] : *dict) {
            quoted.clear();
            AppendQuoted(quoted, BytesToAsciiText(key).Units());
            const auto [at, fresh] = byKey.emplace(quoted, entries.size());
            if (fresh)
                entries.emplace_back(quoted, &value);
            else
                entries[at->second].second = &value;
        }
    }
    for (const auto& [key, value] : entries) AppendEntry(out, key, *value);
}

// A value's UTF-16 bytes read back as the text stream reads a UTF-16 file, so that a
// leading byte order mark, in either order, is honoured as it would be there.
GString AsReadFromUtf16(const GString& value) {
    const GBuffer bytes = GEncoding::UTF16()->Encode(value);
    return DecodeText(bytes.View(), GEncoding::UTF16().get());
}

}  // namespace

GString BytesToAsciiText(const GBuffer& bytes) {
    std::u16string text(bytes.Size(), u'@');
    const std::uint8_t* data = bytes.Data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (data[i] >= 7 && data[i] <= 127) text[i] = data[i];
    }
    return GString(std::move(text));
}

GBuffer AsciiTextToBytes(std::u16string_view text) {
    std::string bytes(text.size(), '@');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= 7 && text[i] <= 127) bytes[i] = static_cast<char>(text[i]);
    }
    return GBuffer(std::move(bytes));
}

void AppendQuoted(std::u16string& out, std::u16string_view text) {
    out += u'"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'\t': out += u"\\t"; break;
        case u'\n':
        case u'\r': {
            // CR LF and LF CR are one line end; a lone CR or LF is one too.
            const char16_t partner = c == u'\n' ? u'\r' : u'\n';
            if (i + 1 < text.size() && text[i + 1] == partner) ++i;
            out += u"\\n";
            break;
        }
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        default: out += c; break;
        }
    }
    out += u'"';
}

GString WriteDocumentText(const GPrefDictionary& document) {
    // Quoted name and the groups written under it, in the order of the first.
    std::vector<std::pair<std::u16string, std::vector<const GDict*>>> groups;
    const bool distinct = AllWriteAsThemselves(document);
    std::map<std::u16string, std::size_t> byName;
    for (const auto& [name, dict] : document) {
        if (dict.empty()) continue;
        std::u16string quoted;
        AppendQuoted(quoted, BytesToAsciiText(name).Units());
        if (distinct) {
            groups.push_back({std::move(quoted), {&dict}});
            continue;
        }
        const auto [at, fresh] = byName.emplace(quoted, groups.size());
        if (fresh) groups.push_back({std::move(quoted), {}});
        groups[at->second].second.push_back(&dict);
    }
    std::u16string out;
    out += kBeginPrefs;
    out += kLineEnd;
    for (const auto& [name, sources] : groups) {
        out += kLineEnd;
        out += name;
        out += kLineEnd;
        out += kBeginDict;
        out += kLineEnd;
        AppendEntries(out, sources);
        out += kEndDict;
        out += kLineEnd;
    }
    out += kLineEnd;
    out += kEndPrefs;
    out += kLineEnd;
    return GString(std::move(out));
}

GBuffer WriteDocument(const GPrefDictionary& document, const GEncoding& encoding) {
    return EncodeText(WriteDocumentText(document), encoding);
}

bool ReadDocument(std::string_view bytes, const GEncoding* encoding, GPrefDictionary& document) {
    const GString text = DecodeText(bytes, encoding);
    return ReadDocumentText(text.Units(), document);
}

bool ReadDocumentText(std::u16string_view text, GPrefDictionary& document) {
    TextReader reader(text);
    return ReadDocument(reader, document);
}

GString DictBlockToText(const GDict& dict) {
    std::u16string out;
    out += kBeginDict;
    out += kLineEnd;
    AppendEntries(out, {&dict});
    out += kEndDict;
    out += kLineEnd;
    return GString(std::move(out));
}

bool TextToDictBlock(const GString& value, GDict& dict) {
    const GString text = AsReadFromUtf16(value);
    TextReader reader(text.Units());
    return ReadDict(reader, dict);
}

GString TableBlockToText(const GTable<GString>& table) {
    std::u16string out;
    out += kBeginTable;
    out += kLineEnd;
    for (const GString& s : table) {
        AppendQuoted(out, s.Units());
        out += kLineEnd;
    }
    out += kEndTable;
    out += kLineEnd;
    return GString(std::move(out));
}

void TextToTableBlock(const GString& value, GTable<GString>& table) {
    table.clear();
    const GString text = AsReadFromUtf16(value);
    TextReader reader(text.Units());
    if (reader.ReadWord() != kBeginTable) return;
    reader.SkipSpaces();
    std::u16string s;
    for (;;) {
        reader.SkipBlanks();
        if (!reader.ReadQuoted(s)) break;
        table.emplace_back(s);
        reader.SkipRestOfLine();
    }
    if (reader.ReadWord() == kEndTable) reader.SkipRestOfLine();
}

}  // namespace GPrefTextFormat
