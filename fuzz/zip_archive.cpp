// Any bytes as a zip archive: the walk, the name decoding and the extra-field parser must
// neither crash nor hang, and extraction must write nothing outside its destination and no
// more than the reader's bound.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "zip/ZipArchive.h"
#include "zip/ZipEntryName.h"

namespace {

QTemporaryDir& Sandbox() {
    static QTemporaryDir sandbox;
    return sandbox;
}

void FuzzNames(const uint8_t* data, size_t size) {
    namespace names = Morvale::ZipEntryName;
    const char* bytes = reinterpret_cast<const char*>(data);
    QString name;
    if (names::ParseUnicodeNameField(bytes, size, name)) names::Normalise(name);
    const QByteArray raw(bytes, int(size));
    if (names::IsValidUtf8(bytes, int(size))) {
        names::Normalise(QString::fromUtf8(raw));
    } else {
        names::Normalise(names::FromDosCodePage(raw));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzNames(data, size);

    const QString root = Sandbox().path();
    const QString archivePath = root + "/input.zip";
    const QString dest = root + "/dest";
    {
        QFile file(archivePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    {
        Morvale::ZipArchive archive(archivePath);
        archive.GetFileList();
        int entries = 0;
        archive.StartIterate();
        // Entries may share their data; a bound keeps overlapping "bombs" short.
        while (!archive.AtEnd() && entries++ < 16) {
            archive.GetCurrentFileName();
            archive.ExtractCurrentToMemory(entries % 2 ? QString() : QStringLiteral("password"));
            archive.ExtractCurrentFile(dest, entries % 2 ? QString() : QStringLiteral("password"));
            archive.Next();
        }
    }
    const QStringList left = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : left) {
        if (name != QLatin1String("input.zip") && name != QLatin1String("dest")) abort();  // written outside
    }
    quint64 written = 0;
    for (QDirIterator it(dest, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();) {
        it.next();
        written += quint64(it.fileInfo().size());
    }
    if (written > Morvale::ZipArchive::kMaxExtractedSize) abort();
    QDir(dest).removeRecursively();
    return 0;
}
