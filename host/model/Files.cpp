/*
 * Reads, checks and replaces files with POSIX calls so that nothing blocks on a FIFO or device and
 * a failed write leaves the earlier file in place. ReadWholeFile and CheckOutputFile refuse
 * anything but a regular file through fstat or stat; ReplaceFile runs CheckOutputFile first, then
 * creates a temporary file beside the target, lets the filler write it, copies the old mode,
 * syncs, closes and renames it over the target. Each failure message is built as "cannot VERB
 * PATH: why" by a local lambda, and Descriptor closes an open descriptor on every return.
 * WriteWholeFile is ReplaceFile with WriteAll as its filler.
 */
#include "Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace host {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    // -1 means no descriptor; ReplaceFile resets it to -1 after closing by hand, so the destructor
    // does not close it a second time.
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Loops because write may store fewer bytes than asked; an interrupted call is retried, while a
// zero or negative count ends with false.
bool WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= n;
    }
    return true;
}

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString NotRegular(mode_t mode) {
    // Any mode not tested here is reported as "something".
    const char* kind = S_ISDIR(mode) ? "a folder" : S_ISFIFO(mode) ? "a FIFO" : S_ISCHR(mode) ? "a character device"
                     : S_ISBLK(mode) ? "a block device" : S_ISSOCK(mode) ? "a socket" : "something";
    return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(kind));
}

}  // namespace

// Picks the largest unit that divides the count exactly: 3145728 gives "3 MiB", 2048 gives "2
// KiB", but 1536 stays "1536 bytes".
QString SizeText(qint64 bytes) {
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) return QStringLiteral("%1 MiB").arg(bytes >> 20);
    if (bytes >= (1 << 10) && bytes % (1 << 10) == 0) return QStringLiteral("%1 KiB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

bool ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error) {
    const auto fail = [&](const char* verb, const QString& why) {
        if (error) *error = QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(verb), path, why);
        return false;
    };
    const auto tooLarge = [&] { return fail("read", QStringLiteral("it is larger than %1").arg(SizeText(maxBytes))); };
    Descriptor file;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer that may never come.
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) return fail("open", SystemError(errno));
    struct stat st;
    if (::fstat(file.fd, &st) != 0) return fail("read", SystemError(errno));
    // Only a regular file ends: a device such as /dev/zero never would.
    if (!S_ISREG(st.st_mode)) return fail("read", NotRegular(st.st_mode));
    if (st.st_size > maxBytes) return tooLarge();
    QByteArray content;
    // st_size is at most maxBytes here, so the reservation is bounded by the caller's limit.
    content.reserve(static_cast<int>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("read", SystemError(errno));
        if (n == 0) break;
        // The file may have grown since fstat.
        if (content.size() + n > maxBytes) return tooLarge();
        content.append(chunk, static_cast<int>(n));
    }
    bytes = std::move(content);
    return true;
}

bool CheckOutputFile(const QString& path, const QStringList& inputs, QString* error, const char* verb) {
    const auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(verb), path, why);
        return false;
    };
    struct stat out;
    if (::stat(QFile::encodeName(path).constData(), &out) != 0) {
        // A path with nothing there passes, since the output will create it.
        if (errno == ENOENT) return true;
        return fail(SystemError(errno));
    }
    // Renaming over a FIFO or a device would replace the node itself with a plain file.
    if (!S_ISREG(out.st_mode)) return fail(NotRegular(out.st_mode));
    // An input that cannot be stat'ed is skipped rather than refused.
    for (const QString& input : inputs) {
        struct stat in;
        if (::stat(QFile::encodeName(input).constData(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
            return fail(QStringLiteral("it is the input %1").arg(input));
    }
    return true;
}

bool ReplaceFile(const QString& path, const FileFiller& fill, QString* error, const char* verb) {
    QString why;
    const auto fail = [&](int code) {
        if (error)
            *error = QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(verb), path, why.isEmpty() ? SystemError(code) : why);
        return false;
    };
    if (!CheckOutputFile(path, {}, error, verb)) return false;
    // Through a link the file it names is replaced, and the link stays a link.
    const QFileInfo info(path);
    // A dangling link has no canonical path, so the link's own absolute path is used instead.
    const QString target = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath()
                                                                                   : info.absoluteFilePath();
    const QByteArray native = QFile::encodeName(target);
    struct stat old;
    const bool exists = ::stat(native.constData(), &old) == 0;
    // A short temporary name, so that a file named up to the system's limit can be written too.
    const QByteArray prefix = QFile::encodeName(QFileInfo(target).absolutePath() + QStringLiteral("/.lh-")) +
                              QByteArray::number(::getpid()) + '.';
    QByteArray temp;
    Descriptor file;
    // Tries .lh-PID.0.tmp, .lh-PID.1.tmp and so on until O_EXCL creates a new file; any error but
    // EEXIST, or EEXIST past attempt 100, fails. O_NOFOLLOW refuses a link already lying at the
    // temporary name.
    for (int attempt = 0; file.fd < 0; ++attempt) {
        temp = prefix + QByteArray::number(attempt) + ".tmp";
        file.fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (file.fd < 0 && (errno != EEXIST || attempt > 100)) return fail(errno);
    }
    // Once renamed, readers find the whole new content or, after a crash, the old.
    bool ok = fill(file.fd, &why);
    // Keeps the errno left by the filler; it is taken again after fchmod and fsync only when the
    // filler gave no reason in `why`.
    int code = errno;
    // The replaced file's permission bits go to the new one, so the rename keeps its mode; fsync
    // puts the content on disk before the name points at it.
    ok = ok && (!exists || ::fchmod(file.fd, old.st_mode & 07777) == 0) && ::fsync(file.fd) == 0;
    if (why.isEmpty()) code = errno;
    // The result of close is checked too, since a delayed write error can surface there.
    const bool closed = ::close(file.fd) == 0;
    file.fd = -1;
    if (ok && !closed) code = errno;
    if (ok && closed && ::rename(temp.constData(), native.constData()) == 0) return true;
    if (ok && closed) code = errno;
    ::unlink(temp.constData());
    return fail(code);
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error, const char* verb) {
    return ReplaceFile(path, [&](int fd, QString*) { return WriteAll(fd, bytes); }, error, verb);
}

bool CreateFolder(const QString& path, const QString& what, QString* error) {
    // Creates only the last component: a missing parent folder fails with the system's reason, and
    // the 0777 mode is reduced by the umask.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) return true;
    if (error) *error = QStringLiteral("cannot create the %1 %2: %3").arg(what, path, SystemError(errno));
    return false;
}

}  // namespace host
