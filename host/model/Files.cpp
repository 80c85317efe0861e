#include "Files.h"

#include <QFile>
#include <QSaveFile>

namespace host {

bool ReadWholeFile(const QString& path, QByteArray& bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error, const char* verb) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(verb), path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace host
