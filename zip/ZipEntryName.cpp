/*
 * Decodes a zip entry's stored name bytes and fits the result for the local file system. A Unicode
 * name block in the extra field, strict UTF-8 checking and the DOS code page each supply a decoded
 * name. Normalise then replaces reserved characters. The functions share no state.
 */
#include "zip/ZipEntryName.h"

#include "platform/CodePage.h"

namespace Morvale::ZipEntryName {

// Walks the extra field block by block: a 2-byte identifier, a 4-byte big-endian length, then the
// data, skipping every other block. Example: D3 D7 00 00 00 04 EF BB BF 41 (length 10) reads
// length 4, finds the marker and sets name to "A".
bool ParseUnicodeNameField(const char* extra, quint64 length, QString& name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(extra);
    quint64 pos = 0;
    for (;;) {
        // Fewer than two bytes left, including exactly none, ends the search with false, so an
        // empty field finds nothing.
        if (length - pos < 2) return false;
        const bool unicodeBlock = bytes[pos] == 0xD3 && bytes[pos + 1] == 0xD7;
        pos += 2;
        if (length - pos < 4) return false;
        const quint64 dataLength = (quint64(bytes[pos]) << 24) | (quint64(bytes[pos + 1]) << 16) |
                                   (quint64(bytes[pos + 2]) << 8) | quint64(bytes[pos + 3]);
        pos += 4;
        if (dataLength > length - 2) return false;
        if (length - pos < dataLength) return false;
        const unsigned char* data = bytes + pos;
        pos += dataLength;
        // A D3 D7 block without the EF BB BF marker is passed over like any other.
        if (unicodeBlock && dataLength >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
            name = QString::fromUtf8(reinterpret_cast<const char*>(data + 3), int(dataLength - 3));
            return true;
        }
    }
}

bool IsValidUtf8(const char* text, int length) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    int i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte fixes how many continuation bytes follow and the smallest code point that
        // length may carry. A continuation byte (80–BF) or F8–FF as the lead fails.
        int extra;
        char32_t code, minimum;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (length - i <= extra) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        // Example: C0 80 decodes to 0, below the minimum 0x80, so the overlong form fails. ED A0
        // 80 gives D800, a surrogate.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

QString FromDosCodePage(const QByteArray& bytes) {
    const std::u16string text = platform::OemToUnicode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return QString::fromUtf16(text.data(), static_cast<int>(text.size()));
}

namespace {

// Length of a leading "\\?\" long-path prefix, or 0.
int LongPathPrefixLength(const QString& name) {
    return name.startsWith(QLatin1String("\\\\?\\")) ? 4 : 0;
}

bool IsAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

}  // namespace

// Example: "\\?\C:\a?b:c." loses its final full stop and keeps the ? at index 2 and the colon at
// index 5. Its other ? and : become _, giving "\\?\C:\a_b_c". A name of only full stops ends
// empty.
QString Normalise(QString name) {
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        if (u <= 0x1F || u == 0x7F || u == 0xFFFD || u == 0xFFFC) c = QLatin1Char('_');
    }
    int end = name.size();
    while (end > 0 && name.at(end - 1) == QLatin1Char('.')) --end;
    name.truncate(end);
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        if (u == '*' || u == '"' || u == '<' || u == '>' || u == '|') c = QLatin1Char('_');
    }
    // The prefix is measured before any ? is replaced, because its own ? is the one kept at index
    // 2.
    const int longPath = LongPathPrefixLength(name);
    for (int i = 0; i < name.size(); ++i) {
        if (name.at(i) == QLatin1Char('?') && !(longPath && i == 2)) name[i] = QLatin1Char('_');
    }
    // A drive prefix: the optional long-path prefix, a letter, a colon and a separator.
    int driveColon = -1;
    if (name.size() >= longPath + 3 && IsAsciiLetter(name.at(longPath)) &&
        name.at(longPath + 1) == QLatin1Char(':') &&
        (name.at(longPath + 2) == QLatin1Char('\\') || name.at(longPath + 2) == QLatin1Char('/'))) {
        driveColon = longPath + 1;
    }
    for (int i = 0; i < name.size(); ++i) {
        if (name.at(i) == QLatin1Char(':') && i != driveColon) name[i] = QLatin1Char('_');
    }
    return name.normalized(QString::NormalizationForm_C);
}

}  // namespace Morvale::ZipEntryName
