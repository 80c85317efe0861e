// The zip reader's POSIX part: archives opened without waiting on FIFOs or devices, and
// extraction through folder descriptors, so that links planted in the destination, before
// or during an extraction, are never followed.
#include "zip/ZipPlatform.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvale {
namespace {

voidpf ZCALLBACK OpenRegular(voidpf, const void* path, int mode) {
    if (!path || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    const int fd = ::open(static_cast<const char*>(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

void CloseDescriptor(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Adds mode bits to what the open file or folder has; never removes any.
bool AddMode(int fd, uint mode) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    return (st.st_mode | mode) == st.st_mode || ::fchmod(fd, (st.st_mode | mode) & 07777) == 0;
}

}  // namespace

unzFile OpenZipFile(const QString& nativePath) {
    // minizip's own stdio calls serve the FILE* that OpenRegular hands them.
    zlib_filefunc64_def files{};
    fill_fopen64_filefunc(&files);
    files.zopen64_file = OpenRegular;
    const QByteArray path = QFile::encodeName(nativePath);
    return unzOpen2_64(path.constData(), &files);
}

struct ZipTargetFolder::State {
    int root = -1;
    int folder = -1;  // the folder entered last; the root until then
    int file = -1;
    QByteArray leaf;
    QByteArray temp;
};

ZipTargetFolder::ZipTargetFolder(const QString& destination) : m_state(new State) {
    // The destination itself is the caller's choice: a link there is followed.
    if (QDir().mkpath(destination)) {
        m_state->root = ::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    m_state->folder = m_state->root;
}

ZipTargetFolder::~ZipTargetFolder() {
    AbortFile();
    if (m_state->folder != m_state->root) CloseDescriptor(m_state->folder);
    CloseDescriptor(m_state->root);
    delete m_state;
}

bool ZipTargetFolder::IsOpen() const { return m_state->root >= 0; }

bool ZipTargetFolder::EnterFolder(const QStringList& components) {
    if (m_state->folder != m_state->root) CloseDescriptor(m_state->folder);
    m_state->folder = m_state->root;
    if (m_state->root < 0) return false;
    int at = m_state->root;
    for (const QString& component : components) {
        const QByteArray name = QFile::encodeName(component);
        if (::mkdirat(at, name.constData(), 0777) != 0 && errno != EEXIST) {
            // Not `at`, a folder above the one asked for, would be the target.
            if (at != m_state->root) ::close(at);
            return false;
        }
        // O_NOFOLLOW: a link at a folder's place, planted at any time, ends the walk here.
        const int next = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (at != m_state->root) ::close(at);
        at = next;
        if (at < 0) break;
    }
    if (at < 0) return false;
    m_state->folder = at;
    return true;
}

void ZipTargetFolder::AddFolderMode(uint mode) {
    if (m_state->folder >= 0) AddMode(m_state->folder, mode);
}

bool ZipTargetFolder::BeginFile(const QString& leaf) {
    AbortFile();
    if (m_state->folder < 0) return false;
    m_state->leaf = QFile::encodeName(leaf);
    struct stat st;
    if (::fstatat(m_state->folder, m_state->leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short, so that a leaf as long as the system allows still has a temporary name.
        m_state->temp = ".unzip-" + QByteArray::number(qint64(::getpid())) + "-" + QByteArray::number(attempt) + ".part";
        // A fresh file: nothing that was at any name is opened, let alone written through.
        m_state->file = ::openat(m_state->folder, m_state->temp.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_state->file >= 0) return true;
        if (errno != EEXIST) break;
    }
    m_state->temp.clear();
    return false;
}

bool ZipTargetFolder::Write(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(m_state->file, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

bool ZipTargetFolder::CommitFile(uint mode) {
    if (m_state->file < 0) return false;
    bool done = AddMode(m_state->file, mode);
    done = ::close(m_state->file) == 0 && done;
    m_state->file = -1;
    // The rename replaces a file, or a link, at the leaf's place; it never opens it.
    done = done && ::renameat(m_state->folder, m_state->temp.constData(), m_state->folder, m_state->leaf.constData()) == 0;
    if (!done) ::unlinkat(m_state->folder, m_state->temp.constData(), 0);
    m_state->temp.clear();
    return done;
}

void ZipTargetFolder::AbortFile() {
    if (m_state->file >= 0) CloseDescriptor(m_state->file);
    if (!m_state->temp.isEmpty()) ::unlinkat(m_state->folder, m_state->temp.constData(), 0);
    m_state->temp.clear();
}

}  // namespace Morvale
