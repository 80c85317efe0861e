#pragma once

#include <QByteArray>
#include <QString>

#include <unzip.h>

// The zip reader's platform-dependent piece; the build picks one implementation.
namespace Morvale {

// Opens an archive through minizip's 64-bit file layer; null on failure.
unzFile OpenZipFile(const QString& nativePath);

}  // namespace Morvale
