#pragma once

#include <QByteArray>
#include <QObject>
#include <QRegExp>
#include <QString>
#include <QStringList>

#include <unzip.h>

namespace Morvale {

// Reads one zip archive: walks its entries in stored order, gives each entry's name
// decoded and fitted for the local file system, and extracts the current entry into a
// folder or into memory, optionally with a password (traditional zip encryption).
class ZipArchive : public QObject {
    Q_OBJECT

public:
    // The most that an entry may hold to be extracted into memory: far above any settings
    // file, far below what a small archive can inflate to.
    static constexpr int kMaxInMemorySize = 64 << 20;
    // The most that one archive object extracts, to folders and to memory together: bytes
    // and entries (folders count). Generous for any settings archive, yet a small archive
    // that inflates to gigabytes (a zip bomb) is refused once past them.
    static constexpr quint64 kMaxExtractedSize = quint64(256) << 20;
    static constexpr int kMaxExtractedEntries = 10000;

    explicit ZipArchive(const QString& archivePath);
    ~ZipArchive() override;

    // (Re)starts the walk; the number of entries, 0 when the archive can't be read.
    int StartIterate();
    bool Next();
    bool AtEnd() const { return m_currentIndex >= m_entryCount; }
    void SetAtEnd() { m_currentIndex = m_entryCount; }

    QString GetCurrentFileName() const { return m_currentFileName; }
    int GetCurrentIndex() const { return m_currentIndex; }
    QStringList GetFileList();

    // Writes the current entry below `destination`; an empty password means a plain entry.
    // Entries that would land outside the destination are refused, and so are compression
    // methods other than stored and deflate. A file is written anew, never through a link
    // that is at its place; it is reported (and stays) when its CRC-32 or size is wrong.
    bool ExtractCurrentFile(const QString& destination, const QString& password);
    // The current entry's bytes; empty for an entry larger than kMaxInMemorySize.
    QByteArray ExtractCurrentToMemory(const QString& password);
    QByteArray ExtractToMemory(const QRegExp& pattern, const QString& password);

    const QString& GetLastError() const { return m_lastError; }
    // Whether an extraction was refused for going past kMaxExtractedSize or
    // kMaxExtractedEntries; every later one is refused too.
    bool LimitReached() const { return m_limitReached; }

private:
    bool OpenArchive();
    bool UpdateCurrentInfo();
    bool ParseExtraField(const char* extra, quint64 length, QString& name);
    // Counts one more entry of `size` bytes against the bounds; false (with the last error
    // set) when that goes past them.
    bool WithinLimits(const QString& name, quint64 size, bool newEntry);

    QString m_archivePath;
    unzFile m_archive = nullptr;
    qint32 m_currentIndex = 0;
    qint32 m_entryCount = 0;
    unz_file_info64 m_currentInfo{};
    bool m_currentInfoValid = false;
    QString m_currentFileName;
    QString m_lastError;
    quint64 m_extractedSize = 0;
    int m_extractedEntries = 0;
    bool m_limitReached = false;
};

}  // namespace Morvale
