#include "zip/ZipPlatform.h"

namespace Morvale {

unzFile OpenZipFile(const QString& nativePath) {
    const QByteArray path = nativePath.toUtf8();
    return unzOpen64(path.constData());
}

}  // namespace Morvale
