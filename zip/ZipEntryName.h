#pragma once

#include <QByteArray>
#include <QString>

// Entry-name decoding of the zip reader, kept apart so that it can be tested and fuzzed
// on its own.
namespace Morvale::ZipEntryName {

// Looks for the Unicode name block (identifier D3 D7, big-endian 4-byte length, data
// EF BB BF + UTF-8) in an entry's extra field. True when found; `name` then holds it.
bool ParseUnicodeNameField(const char* extra, quint64 length, QString& name);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const char* bytes, int length);

// The stored name bytes from the DOS (OEM) code page.
QString FromDosCodePage(const QByteArray& bytes);

// Fits a decoded name for the local file system: control characters, U+FFFD, U+FFFC,
// * " < > | ? : become "_" (a leading long-path or drive prefix keeps its ? and :),
// trailing full stops go, and the result is composed to NFC.
QString Normalise(QString name);

}  // namespace Morvale::ZipEntryName
