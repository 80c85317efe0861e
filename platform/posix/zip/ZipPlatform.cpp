#include "zip/ZipPlatform.h"

#include <QTextCodec>

namespace Morvale {

unzFile OpenZipFile(const QString& nativePath) {
    const QByteArray path = nativePath.toUtf8();
    return unzOpen64(path.constData());
}

QString OemToUnicode(const QByteArray& bytes) {
    // The DOS code page of zip tools on these systems is the original IBM PC one.
    static QTextCodec* const codec = QTextCodec::codecForName("IBM 437");
    if (!codec) return QString::fromLatin1(bytes);
    return codec->toUnicode(bytes);
}

}  // namespace Morvale
