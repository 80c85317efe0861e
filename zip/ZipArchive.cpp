/*
 * Walks and extracts the entries of a zip archive through minizip's unz functions. The archive is
 * opened lazily. StartIterate and Next move over the entries, and UpdateCurrentInfo decodes each
 * entry's name and information into members that the extract calls read. ExtractCurrentFile checks
 * that the entry's path stays inside the destination, including through existing symbolic links,
 * before anything is created, and then writes through a target folder entered by physical path.
 * Counts of extracted entries and bytes persist for the object's lifetime, so once a limit is
 * reached every later extraction fails.
 */
#include "zip/ZipArchive.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

#include "log/ILogInterface.h"
#include "zip/ZipEntryName.h"
#include "zip/ZipEntryStream.h"
#include "zip/ZipPlatform.h"

namespace Morvale {

namespace {

// Entries whose name or extra field is declared longer than this are treated as unreadable, which
// bounds the buffers allocated for them.
constexpr uLong kMaxNameOrExtra = 65536;
constexpr uLong kDosDirectoryAttribute = 0x10;
// The read chunk, and the size of the buffer on the stack in both extract loops.
constexpr unsigned kChunk = 4096;

// The entry's Unix mode bits (the high 16 bits of the external attributes), to be added to
// what a written file or folder has; never used to remove any.
uint ModeBits(uLong externalAttributes) { return uint(externalAttributes >> 16) & 0777; }

// The entry's path relative to the destination, or false for a name that is absolute,
// has a drive prefix or climbs out through "..".
bool RelativeEntryPath(const QString& name, QString& relative) {
    // Names reach this function with backslashes already turned into slashes, so this catches both
    // kinds of absolute path.
    if (name.startsWith(QLatin1Char('/'))) return false;
    // A second character of ':' marks a drive prefix such as "C:x", which would ignore the
    // destination.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':')) return false;
    // cleanPath resolves ".." lexically: "a/../../x" becomes "../x" and is refused, while "a/../x"
    // becomes "x" and is kept.
    relative = QDir::cleanPath(name);
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))) return false;
    // A "." entry names the destination itself; the empty relative path makes the target the root.
    if (relative == QLatin1String(".")) relative.clear();
    return true;
}

bool IsInside(const QString& path, const QString& root) {
    if (path == root) return true;
    // The separator is required, so "/dest2/f" is not taken as inside "/dest".
    return path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

// Whether writing `relative` below `destination` stays inside it: every existing symbolic
// link on the way (and the target itself) must resolve inside the destination.
bool StaysInside(const QString& destination, const QString& relative) {
    const QFileInfo destinationInfo(destination);
    // A destination that does not yet exist has no canonical path and is compared as given.
    const QString root = destinationInfo.exists() ? destinationInfo.canonicalFilePath() : destination;
    QString current = destination;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        current += QLatin1Char('/') + part;
        const QFileInfo info(current);
        if (info.isSymLink()) {
            const QString target = info.canonicalFilePath();  // empty for a dangling link
            if (target.isEmpty() || !IsInside(target, root)) return false;
        } else if (!info.exists()) {
            // Nothing below a missing component exists yet, so no link further down can redirect
            // the write.
            break;  // the rest is created afresh
        }
    }
    return true;
}

// The folders from the destination down to `folder`, with every link that exists on the
// way replaced by where it leads (StaysInside has checked that this is inside), so that
// they can be entered without following any link.
QStringList PhysicalComponents(const QString& root, const QString& folder) {
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QString existing = folder;
    QStringList rest;
    // Climbs from the folder towards the root until a path exists, collecting the missing names in
    // order; the size test keeps the climb from passing above the root.
    while (existing != root && existing.size() > root.size() && !QFileInfo::exists(existing)) {
        rest.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    // For root "/d" and folder "/d/a/b/c" where only "/d/a" exists, rest is ["b", "c"] and
    // physical is "/d/a" resolved. If "a" links to "/d/x", the result is ["x", "b", "c"]. When
    // nothing below the root exists, the canonical root strips to nothing and only rest remains.
    QString physical = existing.size() > root.size() ? QFileInfo(existing).canonicalFilePath() : canonicalRoot;
    if (!canonicalRoot.isEmpty() && IsInside(physical, canonicalRoot)) {
        physical = physical.mid(canonicalRoot.size());
    } else {
        // Changed since it was checked: the walk, which follows no link, has the last word.
        physical = existing.mid(root.size());
    }
    return physical.split(QLatin1Char('/'), Qt::SkipEmptyParts) + rest;
}

}  // namespace

// m_lastError starts as a placeholder so the text is never empty, even when nothing has failed.
ZipArchive::ZipArchive(const QString& archivePath)
    : m_archivePath(QDir::toNativeSeparators(archivePath)),
      m_lastError(tr("No last error, the user should not get this message.")) {}

ZipArchive::~ZipArchive() {
    if (m_archive) unzClose(m_archive);
}

bool ZipArchive::OpenArchive() {
    // Opening is idempotent; every later call reuses the handle that the destructor closes.
    if (m_archive) return true;
    m_archive = OpenZipFile(m_archivePath);
    if (!m_archive) {
        log_assert(QStringLiteral("Morvale::ZipArchive::OpenArchive"),
                   QStringLiteral("Can't open zip archive: ") + m_archivePath);
        return false;
    }
    return true;
}

int ZipArchive::StartIterate() {
    // The iteration state is reset before opening, so a failed open or read leaves zero entries
    // and no current entry.
    m_currentIndex = 0;
    m_entryCount = 0;
    m_currentInfoValid = false;
    m_currentFileName.clear();
    if (!OpenArchive()) return 0;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(m_archive, &global) != UNZ_OK) {
        log_assert(QStringLiteral("Morvale::ZipArchive::StartIterate"),
                   QStringLiteral("Error with zipfile in unzGetGlobalInfo"));
        return 0;
    }
    // A 64-bit entry count is clamped to the largest qint32.
    m_entryCount = qint32(qMin<ZPOS64_T>(global.number_entry, std::numeric_limits<qint32>::max()));
    if (m_entryCount < 1) return m_entryCount;
    // A failure here is only logged; the information read that follows leaves the entry invalid if
    // the position is unusable.
    if (unzGoToFirstFile(m_archive) != UNZ_OK) {
        log_assert(QStringLiteral("Morvale::ZipArchive::StartIterate"),
                   QStringLiteral("Error with zipfile in unzGoToFirstFile"));
    }
    UpdateCurrentInfo();
    return m_entryCount;
}

bool ZipArchive::Next() {
    ++m_currentIndex;
    // The index, not the library's position, decides the end; it stops after the count read by
    // StartIterate.
    if (m_currentIndex >= m_entryCount) return false;
    if (unzGoToNextFile(m_archive) != UNZ_OK) {
        log_assert(QStringLiteral("Morvale::ZipArchive::Next"),
                   QStringLiteral("Error with zipfile in unzGoToNextFile"));
        // No later entry can be reached; ending the walk keeps callers' loops finite.
        m_currentInfoValid = false;
        m_currentFileName.clear();
        SetAtEnd();
        return false;
    }
    return UpdateCurrentInfo();
}

bool ZipArchive::UpdateCurrentInfo() {
    m_currentInfoValid = false;
    unz_file_info64 info{};
    // The first call passes no buffers and learns only the declared name and extra lengths, which
    // are checked against the cap before anything is allocated.
    if (unzGetCurrentFileInfo64(m_archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename > kMaxNameOrExtra || info.size_file_extra > kMaxNameOrExtra) {
        m_currentFileName.clear();
        return false;
    }
    // One extra byte in each buffer holds the zero terminator the library writes.
    QByteArray name(int(info.size_filename + 1), '\0');
    QByteArray extra(int(info.size_file_extra + 1), '\0');
    // This second call fills m_currentInfo, which the extract calls read later.
    if (unzGetCurrentFileInfo64(m_archive, &m_currentInfo, name.data(), uLong(name.size()), extra.data(),
                                uLong(extra.size()), nullptr, 0) != UNZ_OK) {
        m_currentFileName.clear();
        return false;
    }
    // Drops the added terminator byte so the extra field parser sees exactly the declared length.
    extra.truncate(int(info.size_file_extra));

    QString unicodeName;
    QString decoded;
    // Builds the name from the buffer up to its first zero byte, so an embedded zero ends it.
    const QByteArray stored(name.constData());  // up to the terminating zero
    // Decoding order: a parsed Unicode path field wins, falling back to the stored bytes as UTF-8
    // when that field yields an empty name; otherwise valid UTF-8; otherwise the DOS code page.
    if (ParseExtraField(extra.constData(), quint64(extra.size()), unicodeName)) {
        decoded = unicodeName.isEmpty() ? QString::fromUtf8(stored) : unicodeName;
    } else if (ZipEntryName::IsValidUtf8(stored.constData(), stored.size())) {
        decoded = QString::fromUtf8(stored);
    } else {
        decoded = ZipEntryName::FromDosCodePage(stored);
    }
    m_currentFileName = ZipEntryName::Normalise(decoded);
    m_currentInfoValid = true;
    return true;
}

bool ZipArchive::ParseExtraField(const char* extra, quint64 length, QString& name) {
    return ZipEntryName::ParseUnicodeNameField(extra, length, name);
}

bool ZipArchive::WithinLimits(const QString& name, quint64 size, bool newEntry) {
    // The budget is shared by every extraction this object makes, and m_lastError is set only by
    // the call that first exceeds it.
    if (!m_limitReached && newEntry && m_extractedEntries >= kMaxExtractedEntries) {
        m_limitReached = true;
        m_lastError = tr("Can't extract %1 from %2: no more than %3 entries are extracted from one archive.")
                          .arg(name, m_archivePath)
                          .arg(kMaxExtractedEntries);
    }
    // Written as a subtraction so that adding the size cannot overflow. With a maximum of 100, 90
    // used and a size of 20, the test is 20 > 10, so the entry is refused.
    if (!m_limitReached && size > kMaxExtractedSize - m_extractedSize) {
        m_limitReached = true;
        m_lastError = tr("Can't extract %1 from %2: the archive would extract to more than %3 MiB.")
                          .arg(name, m_archivePath)
                          .arg(kMaxExtractedSize >> 20);
    }
    if (m_limitReached) return false;
    // A refused call counts nothing, so the totals never pass the limits.
    if (newEntry) ++m_extractedEntries;
    m_extractedSize += size;
    return true;
}

QStringList ZipArchive::GetFileList() {
    QStringList names;
    // Restarts the walk from the first entry. An entry whose information could not be read
    // contributes an empty name.
    StartIterate();
    while (!AtEnd()) {
        names.append(m_currentFileName);
        Next();
    }
    return names;
}

bool ZipArchive::ExtractCurrentFile(const QString& destination, const QString& password) {
    QString name = m_currentFileName;
    // Backslashes become separators before every check, so "..\x" is refused like "../x".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!m_archive || !m_currentInfoValid || AtEnd()) {
        // No entry to extract: a failure, never an empty folder reported as success.
        m_lastError = tr("Can't read file %1 from %2. %2 is probably corrupt.").arg(name, m_archivePath);
        return false;
    }
    const QString leaf = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    // A name ending in '/' has an empty leaf and is a folder; so is an entry with the DOS
    // directory attribute.
    const bool isFolder = leaf.isEmpty() || (m_currentInfo.external_fa & kDosDirectoryAttribute);
    if (!isFolder && !ZipEntryStream::IsSupportedMethod(m_currentInfo)) {
        // Refused before anything is made: not even the entry's folder.
        m_lastError = tr("Can't read file %1 from %2: its compression method %3 is not supported.")
                          .arg(name, m_archivePath)
                          .arg(m_currentInfo.compression_method);
        return false;
    }

    // Relative destinations are resolved against the current directory.
    const QString root = QDir::cleanPath(QDir(destination).absolutePath());
    QString relative;
    if (!RelativeEntryPath(name, relative) || !StaysInside(root, relative)) {
        m_lastError = tr("Can't extract %1: it would be written outside the folder %2.")
                          .arg(name, QDir::toNativeSeparators(root));
        return false;
    }
    // Refused before anything is made, on the size the entry declares; bytes beyond that
    // are counted as they arrive.
    const quint64 declared = isFolder ? 0 : quint64(m_currentInfo.uncompressed_size);
    if (!WithinLimits(name, declared, true)) return false;
    quint64 arrived = 0;
    const QString target = relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
    const QString folder = isFolder ? target : QFileInfo(target).absolutePath();
    const uint mode = ModeBits(m_currentInfo.external_fa);

    ZipTargetFolder out(root);
    if (!out.IsOpen() || !out.EnterFolder(PhysicalComponents(root, folder))) {
        // The message names the root if the target folder could not be opened, and the entry's
        // folder if it could not be entered.
        m_lastError = tr("Can't create folder %1.").arg(QDir::toNativeSeparators(out.IsOpen() ? folder : root));
        return false;
    }
    if (isFolder) {
        // Folders get only mode bits added; no stream is opened for them.
        out.AddFolderMode(mode);
        return true;
    }

    ZipEntryStream entry(m_archive);
    // The password is passed as its Latin-1 bytes.
    if (entry.Open(m_currentInfo, password.toLatin1()) != UNZ_OK) {
        m_lastError = tr("Can't read file %1 from %2. %2 is probably corrupt.").arg(name, m_archivePath);
        return false;
    }
    const QString nativeTarget = QDir::toNativeSeparators(target);
    // The leaf name is created relative to the folder just entered, not by full path.
    if (!out.BeginFile(QFileInfo(target).fileName())) {
        m_lastError = tr("Can't write in %1.").arg(nativeTarget);
        entry.Close();
        return false;
    }
    char buffer[kChunk];
    bool complete = false;
    for (;;) {
        const int got = entry.Read(buffer, kChunk);
        if (got < 0) {
            m_lastError = tr("Can't read from %1").arg(m_archivePath);
            break;
        }
        if (got == 0) {
            complete = true;
            break;
        }
        arrived += quint64(got);
        // Only bytes beyond the declared size are charged, and only the excess in this chunk. With
        // 5000 declared and chunks of 4096, the first chunk (4096 arrived) costs nothing, and the
        // second (8192 arrived) is charged min(3192, 4096) = 3192.
        if (arrived > declared && !WithinLimits(name, qMin<quint64>(arrived - declared, quint64(got)), false)) break;
        if (!out.Write(buffer, got)) {
            m_lastError = tr("Can't write to %1.").arg(nativeTarget);
            break;
        }
    }
    // The file is committed only after the stream has ended cleanly.
    if (complete && !out.CommitFile(mode)) {
        m_lastError = tr("Can't write to %1.").arg(nativeTarget);
        complete = false;
    }
    if (!complete) {
        // Nothing of a failed copy reaches the target's place.
        out.AbortFile();
        entry.Close();
        return false;
    }
    // The CRC and size are compared here; a file that fails them stays and is reported.
    if (entry.Close() != UNZ_OK) {
        m_lastError = tr("Can't close current file %1.").arg(name);
        return false;
    }
    return true;
}

// Reads the current entry whole into memory and returns an empty array on any refusal, which the
// caller cannot tell apart from an empty entry. Failures are logged rather than stored as errors;
// the limit message is also logged.
QByteArray ZipArchive::ExtractCurrentToMemory(const QString& password) {
    static const QString kFunction = QStringLiteral("Morvale::ZipArchive::ExtractCurrentToMemory");
    static const QString kOpenFailed = QStringLiteral("Error with zipfile in unzOpenCurrentFilePassword");
    QByteArray result;
    if (!m_archive || !m_currentInfoValid || AtEnd()) {
        log_assert(kFunction, kOpenFailed);
        return result;
    }
    if (!ZipEntryStream::IsSupportedMethod(m_currentInfo)) {
        log_assert(kFunction, QStringLiteral("Unsupported compression method %1").arg(m_currentInfo.compression_method));
        return result;
    }
    // The declared size is checked against the in-memory cap before any reading.
    if (m_currentInfo.uncompressed_size > quint64(kMaxInMemorySize)) {
        log_assert(kFunction, QStringLiteral("Entry larger than %1 bytes").arg(kMaxInMemorySize));
        return result;
    }
    if (!WithinLimits(m_currentFileName, quint64(m_currentInfo.uncompressed_size), true)) {
        log_assert(kFunction, m_lastError);
        return result;
    }
    ZipEntryStream entry(m_archive);
    if (entry.Open(m_currentInfo, password.toLatin1()) != UNZ_OK) {
        log_assert(kFunction, kOpenFailed);
        return result;
    }
    char buffer[kChunk];
    bool complete = false;
    for (;;) {
        const int got = entry.Read(buffer, kChunk);
        if (got < 0) {
            log_assert(kFunction, QStringLiteral("Error with zipfile in unzReadCurrentFile"));
            break;
        }
        if (got == 0) {
            complete = true;
            break;
        }
        // Written as a subtraction so that the sum cannot overflow an int.
        if (result.size() > kMaxInMemorySize - got) {
            // Never more than the entry claimed; this holds should the archive layer not.
            log_assert(kFunction, QStringLiteral("Entry larger than %1 bytes").arg(kMaxInMemorySize));
            entry.Close();
            // Partial data is discarded, not returned.
            return QByteArray();
        }
        result.append(buffer, got);
    }
    if (complete) {
        // After a clean read, a failed close (for example a CRC mismatch) is only logged, and the
        // data is still returned.
        if (entry.Close() != UNZ_OK) log_assert(kFunction, QStringLiteral("Error with zipfile in unzCloseCurrentFile"));
    } else {
        entry.Close();
    }
    return result;
}

QByteArray ZipArchive::ExtractToMemory(const QRegExp& pattern, const QString& password) {
    // Restarts the walk and extracts the first entry whose whole decoded name matches the pattern;
    // the walk is left at that entry. No match gives an empty array.
    StartIterate();
    while (!AtEnd()) {
        if (pattern.exactMatch(m_currentFileName)) return ExtractCurrentToMemory(password);
        Next();
    }
    return QByteArray();
}

}  // namespace Morvale
