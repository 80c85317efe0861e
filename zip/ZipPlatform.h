#pragma once

#include <QByteArray>
#include <QString>

#include <unzip.h>

// The zip reader's few platform-dependent pieces; the build picks one implementation.
namespace Morvale {

// Opens an archive through minizip's 64-bit file layer; null on failure.
unzFile OpenZipFile(const QString& nativePath);

// Converts an entry name stored in the DOS (OEM) code page.
QString OemToUnicode(const QByteArray& bytes);

}  // namespace Morvale
