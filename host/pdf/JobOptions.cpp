/*
 * Reads a PostScript-style job options text into top-level dictionaries and maps a few of their
 * keys onto PdfExportSettings. ReadJobOptionsFile reads the bytes and ParseJobOptions runs
 * Parser::ReadObject, which recurses through dictionaries, arrays and the three string forms. Each
 * top-level dictionary becomes a section, and the words after it are kept as its operator.
 * ApplyJobOptions walks the honoured dictionaries in rank order through ApplyKey.
 * UnappliedJobOptionKeys lists keys not applied that WouldChangeOutput flags. JobOptionsLimits
 * bounds the input size, nesting depth, total number of values and string length.
 */
#include "JobOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <QFile>
#include <QFileInfo>

#include "host/model/Files.h"

namespace host {

namespace {

using Limits = JobOptionsLimits;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }
// These characters end a token; '%' also starts a comment.
bool IsDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' || c == '%';
}
// Returns -1 for anything but a hexadecimal digit, which ReadHex turns into an error.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads PostScript objects from the text; the first failure keeps its message and line.
class Parser {
public:
    // Keeps a reference to `text`, which must outlive the parser.
    explicit Parser(const QByteArray& text) : s_(text) {}

    // Empty until the first failure; the first message is kept.
    QString error;

    // Returns false so callers can write `return Fail(...)`. Later calls do not overwrite the
    // message, so the innermost failure survives while the recursion unwinds.
    bool Fail(const QString& what) {
        if (error.isEmpty()) error = QStringLiteral("line %1: %2").arg(Line()).arg(what);
        return false;
    }
    // Skips spaces and comments; false at the end.
    bool SkipSpace() {
        while (pos_ < s_.size()) {
            const char c = s_.at(pos_);
            if (IsSpace(c)) {
                ++pos_;
            } else if (c == '%') {
                while (pos_ < s_.size() && s_.at(pos_) != '\n' && s_.at(pos_) != '\r') ++pos_;
            } else {
                return true;
            }
        }
        return false;
    }
    // Moves past spaces and comments as a side effect.
    bool AtEnd() { return !SkipSpace(); }
    // Valid only after SkipSpace returned true, which guarantees pos_ is inside the text.
    char Peek() const { return s_.at(pos_); }
    // False when fewer than two characters remain.
    bool PeekIs(const char* two) const { return pos_ + 1 < s_.size() && s_.at(pos_) == two[0] && s_.at(pos_ + 1) == two[1]; }

    // One object; `closer` receives a closing token (">>", "]", "}") instead of an object.
    bool ReadObject(PsValue& value, QByteArray& closer, int depth) {
        // Cleared first, so callers can tell an object from a closing token by emptiness.
        closer.clear();
        if (!SkipSpace()) return Fail(QStringLiteral("unexpected end of file"));
        // Containers pass depth + 1 to their contents, so contents nested deeper than kMaxDepth
        // levels fail.
        if (depth > Limits::kMaxDepth)
            return Fail(QStringLiteral("nested more than %1 levels deep").arg(Limits::kMaxDepth));
        const char c = Peek();
        // Checked before the single-character cases, so ">>" is never read as two '>'.
        if (PeekIs(">>")) {
            pos_ += 2;
            closer = ">>";
            return true;
        }
        if (c == ']' || c == '}') {
            ++pos_;
            closer = QByteArray(1, c);
            return true;
        }
        // A ')' or single '>' here has no matching opening.
        if (c == ')' || c == '>') return Fail(QStringLiteral("unexpected '%1'").arg(QLatin1Char(c)));
        // Counted for the whole file, not per container; every key, value and container counts,
        // closing tokens do not.
        if (++values_ > Limits::kMaxValues)
            return Fail(QStringLiteral("more than %1 values").arg(Limits::kMaxValues));
        if (PeekIs("<<")) {
            pos_ += 2;
            return ReadDictionary(value, depth + 1);
        }
        if (PeekIs("<~")) {
            pos_ += 2;
            return ReadAscii85(value);
        }
        if (c == '<') {
            ++pos_;
            return ReadHex(value);
        }
        if (c == '(') {
            ++pos_;
            return ReadString(value);
        }
        if (c == '[' || c == '{') {
            ++pos_;
            return ReadArray(value, c == '[' ? "]" : "}", depth + 1);
        }
        if (c == '/') {
            ++pos_;
            if (pos_ < s_.size() && s_.at(pos_) == '/') ++pos_;  // an immediately evaluated name reads as a name here
            value.type = PsValue::Type::Name;
            // A '/' followed directly by a delimiter gives an empty name, which is accepted.
            value.text = Token();
            return true;
        }
        const QByteArray token = Token();
        if (token.isEmpty()) return Fail(QStringLiteral("unexpected '%1'").arg(QLatin1Char(c)));
        // Numbers are tried first; "true", "false" and "null" come next, and any other word, such
        // as an operator after a dictionary, becomes Executable.
        if (ParseNumber(token, value.number)) {
            value.type = PsValue::Type::Number;
        } else if (token == "true" || token == "false") {
            value.type = PsValue::Type::Boolean;
            value.boolean = token == "true";
        } else if (token == "null") {
            value.type = PsValue::Type::Null;
        } else {
            value.type = PsValue::Type::Executable;
            value.text = token;
        }
        return true;
    }

private:
    int Line() const { return s_.left(std::min<int>(pos_, s_.size())).count('\n') + 1; }

    // Adds decoded bytes to a string; false once it grows beyond the bound.
    bool Append(PsValue& value, const QByteArray& bytes) {
        // Bounds one string's decoded length, not the file.
        if (value.text.size() + bytes.size() > Limits::kMaxStringBytes)
            return Fail(QStringLiteral("a string longer than %1 bytes").arg(Limits::kMaxStringBytes));
        value.text.append(bytes);
        return true;
    }
    bool Append(PsValue& value, char c) {
        if (value.text.size() >= Limits::kMaxStringBytes)
            return Fail(QStringLiteral("a string longer than %1 bytes").arg(Limits::kMaxStringBytes));
        value.text.append(c);
        return true;
    }

    // Stops before a space or delimiter and leaves pos_ on it.
    QByteArray Token() {
        const int start = pos_;
        while (pos_ < s_.size() && !IsSpace(s_.at(pos_)) && !IsDelimiter(s_.at(pos_))) ++pos_;
        return s_.mid(start, pos_ - start);
    }

    // Radix form base#digits with a base from 2 to 36: "16#FF" gives 255 and "8#777" gives 511. A
    // bad base or no digits after '#' makes the token a word. Other tokens must start with a
    // digit, sign or '.', and non-finite results are rejected.
    static bool ParseNumber(const QByteArray& token, double& number) {
        const int hash = token.indexOf('#');
        if (hash > 0) {  // radix number: base#digits
            bool ok = false;
            const int base = token.left(hash).toInt(&ok);
            if (!ok || base < 2 || base > 36 || hash + 1 >= token.size()) return false;
            const qulonglong n = token.mid(hash + 1).toULongLong(&ok, base);
            if (!ok) return false;
            number = static_cast<double>(n);
            return true;
        }
        const char first = token.at(0);
        if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+' || first == '.')) return false;
        bool ok = false;
        number = token.toDouble(&ok);
        return ok && std::isfinite(number);
    }

    // Alternates key and value until ">>". Keys must be names and are stored in file order,
    // duplicates included.
    bool ReadDictionary(PsValue& value, int depth) {
        value.type = PsValue::Type::Dictionary;
        for (;;) {
            PsValue key, item;
            QByteArray closer;
            if (!ReadObject(key, closer, depth)) return false;
            if (closer == ">>") return true;
            if (!closer.isEmpty()) return Fail(QStringLiteral("'%1' inside a dictionary").arg(QString::fromLatin1(closer)));
            if (key.type != PsValue::Type::Name) return Fail(QStringLiteral("a dictionary key must be a name"));
            if (!ReadObject(item, closer, depth)) return false;
            if (!closer.isEmpty()) return Fail(QStringLiteral("the key /%1 has no value").arg(QString::fromLatin1(key.text)));
            value.dictionary.emplace_back(key.text, std::move(item));
        }
    }

    // `end` is the closer matching the opener, so "{" procedures are read as arrays. A closer of
    // the other kind fails.
    bool ReadArray(PsValue& value, const char* end, int depth) {
        value.type = PsValue::Type::Array;
        for (;;) {
            PsValue item;
            QByteArray closer;
            if (!ReadObject(item, closer, depth)) return false;
            if (closer == end) return true;
            if (!closer.isEmpty()) return Fail(QStringLiteral("'%1' closes a '%2'").arg(QString::fromLatin1(closer), QLatin1String(end[0] == ']' ? "[" : "{")));
            value.array.push_back(std::move(item));
        }
    }

    // Unescaped parentheses must balance and stay in the text: "(a(b)c)" gives "a(b)c".
    bool ReadString(PsValue& value) {
        value.type = PsValue::Type::String;
        int nesting = 1;
        while (pos_ < s_.size()) {
            char c = s_.at(pos_++);
            if (c == '(') {
                ++nesting;
            } else if (c == ')') {
                if (--nesting == 0) return true;
            } else if (c == '\\') {
                // A backslash as the last byte leaves the string unclosed.
                if (pos_ >= s_.size()) break;
                c = s_.at(pos_++);
                switch (c) {
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                // A backslash before a line end drops both, treating CR LF as a single line end.
                case '\r':  // a line continuation
                    if (pos_ < s_.size() && s_.at(pos_) == '\n') ++pos_;
                    continue;
                case '\n': continue;
                default:
                    // One to three octal digits, masked to a byte: "\101" gives 65. A fourth digit
                    // stays a plain character, so "\0053" gives byte 5 then '3'.
                    if (c >= '0' && c <= '7') {
                        int code = c - '0';
                        for (int i = 0; i < 2 && pos_ < s_.size() && s_.at(pos_) >= '0' && s_.at(pos_) <= '7'; ++i)
                            code = code * 8 + (s_.at(pos_++) - '0');
                        c = static_cast<char>(code & 0xFF);
                    }
                    break;  // \\, \(, \) and any other character stand for themselves
                }
            }
            if (!Append(value, c)) return false;
        }
        return Fail(QStringLiteral("a string is not closed"));
    }

    // Whitespace between digits is ignored; an odd final digit is padded with a zero low nibble,
    // so "<4>" gives 0x40.
    bool ReadHex(PsValue& value) {
        value.type = PsValue::Type::String;
        int high = -1;
        while (pos_ < s_.size()) {
            const char c = s_.at(pos_++);
            if (c == '>') return high < 0 || Append(value, static_cast<char>(high << 4));
            if (IsSpace(c)) continue;
            const int d = HexDigit(c);
            if (d < 0) return Fail(QStringLiteral("'%1' in a hex string").arg(QLatin1Char(c)));
            if (high < 0) {
                high = d;
            } else {
                if (!Append(value, static_cast<char>(high << 4 | d))) return false;
                high = -1;
            }
        }
        return Fail(QStringLiteral("a hex string is not closed"));
    }

    // Five digits from '!' form a base-85 number written as four big-endian bytes; 'z' at a group
    // start stands for four zero bytes. A final partial group of n digits is padded with the top
    // digit 84 and yields n - 1 bytes, so 3 digits give 2 bytes.
    bool ReadAscii85(PsValue& value) {
        value.type = PsValue::Type::String;
        quint64 group = 0;
        int count = 0;
        while (pos_ < s_.size()) {
            const char c = s_.at(pos_++);
            if (IsSpace(c)) continue;
            if (c == '~') {
                if (pos_ >= s_.size() || s_.at(pos_) != '>') return Fail(QStringLiteral("an ASCII85 string is not closed"));
                ++pos_;
                if (count == 1) return Fail(QStringLiteral("an ASCII85 string ends with one digit"));
                if (count > 0) {
                    for (int i = count; i < 5; ++i) group = group * 85 + 84;
                    QByteArray tail;
                    // Byte i takes bits 24 - 8i of the padded group, the high bytes first.
                    for (int i = 0; i < count - 1; ++i) tail.append(static_cast<char>(group >> (24 - 8 * i)));
                    return Append(value, tail);
                }
                return true;
            }
            if (c == 'z' && count == 0) {
                if (!Append(value, QByteArray(4, '\0'))) return false;
                continue;
            }
            if (c < '!' || c > 'u') return Fail(QStringLiteral("'%1' in an ASCII85 string").arg(QLatin1Char(c)));
            group = group * 85 + (c - '!');
            if (++count == 5) {
                // Five digits can reach 85^5 - 1, above 32 bits, so larger groups are rejected.
                if (group > 0xFFFFFFFFull) return Fail(QStringLiteral("an ASCII85 group is too large"));
                QByteArray four;
                for (int i = 0; i < 4; ++i) four.append(static_cast<char>(group >> (24 - 8 * i)));
                if (!Append(value, four)) return false;
                group = 0;
                count = 0;
            }
        }
        return Fail(QStringLiteral("an ASCII85 string is not closed"));
    }

    const QByteArray& s_;
    // Cursor into the text; it only moves forward.
    int pos_ = 0;
    int values_ = 0;
};

QString KeyError(const QByteArray& key, const QString& what) {
    return QStringLiteral("/%1 %2").arg(QString::fromLatin1(key), what);
}

// Linear search that keeps the last match, so a repeated key's final value wins.
const PsValue* Find(const PsValue& dict, const char* key) {
    const PsValue* found = nullptr;
    for (const auto& [k, v] : dict.dictionary)
        if (k == key) found = &v;  // a repeated key: the last one, as PostScript would keep
    return found;
}

// Applies one known key; false with the reason for a value of the wrong type or range.
bool ApplyKey(const QByteArray& key, const PsValue& v, PdfExportSettings& s, QString& error) {
    using T = PsValue::Type;
    // Table of boolean keys with the settings member each writes through a pointer to member.
    struct Flag {
        const char* key;
        bool PdfExportSettings::*member;
    };
    // AsReaderSpreads and ExportSpreads both write `spreads`; ApplyJobOptions makes
    // AsReaderSpreads win.
    static const Flag flags[] = {{"UseDocumentBleed", &PdfExportSettings::useDocumentBleed},
                                 {"IncludeSlug", &PdfExportSettings::includeSlug},
                                 {"AsReaderSpreads", &PdfExportSettings::spreads},
                                 {"ExportSpreads", &PdfExportSettings::spreads},
                                 {"AddCropMarks", &PdfExportSettings::cropMarks},
                                 {"AddBleedMarks", &PdfExportSettings::bleedMarks},
                                 {"AddRegMarks", &PdfExportSettings::registrationMarks},
                                 {"AddColorBars", &PdfExportSettings::colorBars},
                                 {"AddPageInfo", &PdfExportSettings::pageInfo}};
    for (const Flag& flag : flags)
        if (key == flag.key) {
            // The comma expression stores the message and returns false.
            if (v.type != T::Boolean) return error = KeyError(key, QStringLiteral("must be true or false")), false;
            s.*flag.member = v.boolean;
            return true;
        }
    if (key == "CompatibilityLevel") {
        // The version must be an exact tenth: 1.4 gives 14 and "1.4", 2.0 gives "2.0"; 1.45 rounds
        // to 15 but differs by 0.5 and is rejected, and 1.8 is out of range.
        const int tenths = v.type == T::Number ? static_cast<int>(std::lround(v.number * 10)) : 0;
        if (v.type != T::Number || std::fabs(v.number * 10 - tenths) > 1e-6 || !((tenths >= 13 && tenths <= 17) || tenths == 20))
            return error = KeyError(key, QStringLiteral("must be a PDF version from 1.3 to 1.7 or 2.0")), false;
        s.pdfVersion = QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
        return true;
    }
    if (key == "BleedOffset") {
        if (v.type != T::Array || v.array.size() != 4)
            return error = KeyError(key, QStringLiteral("must be [top left bottom right]")), false;
        double n[4];
        for (int i = 0; i < 4; ++i) {
            // The negated range test also rejects NaN.
            if (v.array[i].type != T::Number || !(v.array[i].number >= 0 && v.array[i].number <= Edges::kMax))
                return error = KeyError(key, QStringLiteral("must hold four numbers from 0 to %1 points").arg(Edges::kMax)), false;
            n[i] = v.array[i].number;
        }
        // Left is the inside of a facing page, right the outside.
        s.bleed = Edges{n[0], n[2], n[1], n[3]};
        return true;
    }
    if (key == "MarksOffset") {
        if (v.type != T::Number || !(v.number >= 0 && v.number <= Edges::kMax))
            return error = KeyError(key, QStringLiteral("must be a number from 0 to %1 points").arg(Edges::kMax)), false;
        s.marksOffset = v.number;
        return true;
    }
    if (key == "MarksWeight") {
        // Zero is excluded here, unlike the offsets, which may be 0.
        if (v.type != T::Number || !(v.number > 0 && v.number <= 72))
            return error = KeyError(key, QStringLiteral("must be a number above 0 and up to 72 points")), false;
        s.marksWeight = v.number;
        return true;
    }
    // Unknown keys succeed without change, so any extra key is tolerated.
    return true;  // kept in the parse, not used here
}

// The dictionaries whose keys mean what the layout program means by them, lowest rank first: the
// top level and the common namespace, the creative suite's, the layout program's own. Any other
// namespace may give the same names other meanings.
std::vector<const PsValue*> HonouredDictionaries(const JobOptions& options) {
    // Each section's own dictionary has rank 0. A namespace counts only when its Namespace array
    // holds at least two strings, the first equal to the fixed vendor string; the second picks
    // rank 0, 1 or 2, and any other namespace is skipped.
    std::vector<std::pair<int, const PsValue*>> ranked;
    for (const JobOptions::Section& section : options.sections) {
        ranked.emplace_back(0, &section.dictionary);
        const PsValue* others = Find(section.dictionary, "OtherNamespaces");
        if (!others || others->type != PsValue::Type::Array) continue;
        for (const PsValue& space : others->array) {
            if (space.type != PsValue::Type::Dictionary) continue;
            const PsValue* name = Find(space, "Namespace");
            if (!name || name->type != PsValue::Type::Array || name->array.size() < 2 ||
                name->array[0].type != PsValue::Type::String || name->array[0].text != "Adobe" ||
                name->array[1].type != PsValue::Type::String)
                continue;
            const QByteArray& which = name->array[1].text;
            const int rank = which == "Common" ? 0 : which == "CreativeSuite" ? 1 : which == "InDesign" ? 2 : -1;
            if (rank >= 0) ranked.emplace_back(rank, &space);
        }
    }
    // A stable sort keeps file order within one rank, so later sections and namespaces of the same
    // rank override earlier ones when applied.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const PsValue*> out;
    for (const auto& r : ranked) out.push_back(r.second);
    return out;
}

// A non-boolean value is neither true nor false.
bool IsTrue(const PsValue& v) { return v.type == PsValue::Type::Boolean && v.boolean; }
bool IsFalse(const PsValue& v) { return v.type == PsValue::Type::Boolean && !v.boolean; }
// A name or string that picks something: not empty, not one of the "nothing" words.
bool Picks(const PsValue& v, std::initializer_list<const char*> nothing) {
    if (v.type != PsValue::Type::Name && v.type != PsValue::Type::String) return false;
    if (v.text.isEmpty()) return false;
    for (const char* n : nothing)
        if (v.text == n) return false;
    return true;
}

// Whether a key the host does not apply would change the PDF: PDF/X, colour conversion, image
// downsampling and compression, font embedding.
bool WouldChangeOutput(const QByteArray& key, const PsValue& v) {
    // These keys change the output only when true.
    static const char* const kTrue[] = {"PDFX1aCheck", "PDFX3Check", "DownsampleColorImages", "DownsampleGrayImages",
                                        "DownsampleMonoImages", "AutoFilterColorImages", "AutoFilterGrayImages"};
    for (const char* k : kTrue)
        if (key == k) return IsTrue(v);
    // Font embedding changes only when these are explicitly false.
    if (key == "SubsetFonts" || key == "EmbedAllFonts") return IsFalse(v);
    if (key == "NeverEmbed")  // font names; a boolean there is no font
        return v.type == PsValue::Type::Array &&
               std::any_of(v.array.begin(), v.array.end(), [](const PsValue& f) { return Picks(f, {}); });
    // Any choice other than the listed "leave as is" words counts as a change.
    if (key == "ColorConversionStrategy") return Picks(v, {"LeaveColorUnchanged"});
    if (key == "ConvertColors") return Picks(v, {"NoConversion"});
    if (key == "PDFXOutputIntentProfile" || key == "PDFXOutputIntentProfileSelector" || key == "PDFXStandard" ||
        key == "DestinationProfileName" || key == "DestinationProfileSelector")
        return Picks(v, {"None", "NA", "N/A", "UseName"});
    // Any image filter other than Flate counts as a change.
    if (key == "ColorImageFilter" || key == "GrayImageFilter")
        return Picks(v, {"FlateEncode"});
    return false;
}

}  // namespace

// Rejects oversized input before looking at the bytes, then rejects UTF-16 and zero bytes before
// parsing.
bool ParseJobOptions(const QByteArray& text, JobOptions& options, QString* error) {
    if (text.size() > Limits::kMaxBytes) {
        if (error) *error = QStringLiteral("larger than %1").arg(SizeText(Limits::kMaxBytes));
        return false;
    }
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // UTF-16 is recognised by either byte order mark, or by a zero in one of the first two bytes,
    // which plain ASCII text never has.
    if (text.startsWith("\xFE\xFF") || text.startsWith("\xFF\xFE") || (text.size() > 1 && (text[0] == '\0' || text[1] == '\0')))
        return fail(QStringLiteral("the file is UTF-16 text; job options must be saved as plain or UTF-8 text"));
    // A byte order mark is how some editors save UTF-8.
    const QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    const int zero = body.indexOf('\0');
    if (zero >= 0)
        return fail(QStringLiteral("line %1: a zero byte; this is not a job options text file").arg(body.left(zero).count('\n') + 1));
    Parser parser(body);
    JobOptions result;
    // Each top-level object must be a dictionary or a word following one.
    while (!parser.AtEnd()) {
        PsValue value;
        QByteArray closer;
        if (!parser.ReadObject(value, closer, 0)) break;
        if (!closer.isEmpty()) {
            parser.Fail(QStringLiteral("'%1' without its opening").arg(QString::fromLatin1(closer)));
            break;
        }
        if (value.type == PsValue::Type::Dictionary) {
            result.sections.push_back({std::move(value), QByteArray()});
        } else if (value.type == PsValue::Type::Executable && !result.sections.empty()) {
            QByteArray& op = result.sections.back().op;
            op += (op.isEmpty() ? "" : " ") + value.text;
        } else {
            parser.Fail(value.type == PsValue::Type::Executable
                            ? QStringLiteral("expected a dictionary << ... >> of settings, found the word '%1'").arg(QString::fromLatin1(value.text.left(40)))
                            : QStringLiteral("expected a dictionary << ... >> of settings, found another value"));
            break;
        }
    }
    // A file of only spaces and comments fails here.
    if (parser.error.isEmpty() && result.sections.empty()) parser.Fail(QStringLiteral("no dictionary << ... >> in the file"));
    if (!parser.error.isEmpty()) {
        if (error) *error = parser.error;
        return false;
    }
    // `options` is replaced only on success; on failure it is left as it was.
    options = std::move(result);
    return true;
}

bool ApplyJobOptions(const JobOptions& options, PdfExportSettings& settings, QString* error) {
    // Applies to a copy and commits only at the end, so a bad value leaves `settings` unchanged.
    PdfExportSettings changed = settings;
    QString why;
    // Round one applies every key except AsReaderSpreads and round two applies only that key;
    // within a round, later dictionaries in rank order override earlier ones.
    const std::vector<const PsValue*> honoured = HonouredDictionaries(options);
    // Two rounds so that /AsReaderSpreads wins over /ExportSpreads wherever either stands.
    for (const bool readerSpreads : {false, true})
        for (const PsValue* dict : honoured)
            for (const auto& [key, item] : dict->dictionary)
                if ((key == "AsReaderSpreads") == readerSpreads && !ApplyKey(key, item, changed, why)) {
                    if (error) *error = why;
                    return false;
                }
    settings = changed;
    return true;
}

// Checks only the honoured dictionaries, the same ones ApplyJobOptions uses.
QStringList UnappliedJobOptionKeys(const JobOptions& options) {
    QStringList keys;
    for (const PsValue* dict : HonouredDictionaries(options))
        for (const auto& [key, item] : dict->dictionary)
            if (WouldChangeOutput(key, item)) keys << QLatin1Char('/') + QString::fromLatin1(key);
    // A key flagged in several dictionaries appears once, at its first position.
    keys.removeDuplicates();
    return keys;
}

// Prefixes parse errors with the file name; read errors pass through as ReadWholeFile reports
// them.
bool ReadJobOptionsFile(const QString& path, JobOptions& options, QString* error) {
    QByteArray bytes;
    if (!ReadWholeFile(path, Limits::kMaxBytes, bytes, error)) return false;
    QString why;
    if (!ParseJobOptions(bytes, options, &why)) {
        if (error) *error = QFileInfo(path).fileName() + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

// Parses and applies in one call; on either failure `settings` keeps its old values.
bool ReadJobOptions(const QString& path, PdfExportSettings& settings, QString* error) {
    JobOptions options;
    if (!ReadJobOptionsFile(path, options, error)) return false;
    QString why;
    if (!ApplyJobOptions(options, settings, &why)) {
        if (error) *error = QFileInfo(path).fileName() + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

}  // namespace host
