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

#include "platform/posix/UniqueFd.h"

namespace Morvale {

using platform::posix::UniqueFd;

namespace {

voidpf ZCALLBACK OpenRegular(voidpf, const void* path, int mode) {
    if (!path || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    UniqueFd fd(::open(static_cast<const char*>(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return nullptr;
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd.Get(), F_SETFL, 0) != 0) return nullptr;
    FILE* file = ::fdopen(fd.Get(), "rb");
    if (file) fd.Release();  // the FILE has it now
    return file;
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
    UniqueFd root;
    UniqueFd entered;  // the folder entered last, when it is not the root
    UniqueFd file;
    QByteArray leaf;
    QByteArray temp;

    int Folder() const { return entered ? entered.Get() : root.Get(); }
};

ZipTargetFolder::ZipTargetFolder(const QString& destination) : m_state(std::make_unique<State>()) {
    // The destination itself is the caller's choice: a link there is followed.
    if (QDir().mkpath(destination)) {
        m_state->root.Reset(::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
}

ZipTargetFolder::~ZipTargetFolder() { AbortFile(); }

bool ZipTargetFolder::IsOpen() const { return m_state->root.IsOpen(); }

bool ZipTargetFolder::EnterFolder(const QStringList& components) {
    m_state->entered.Reset();
    if (!m_state->root) return false;
    UniqueFd at;
    for (const QString& component : components) {
        const int parent = at ? at.Get() : m_state->root.Get();
        const QByteArray name = QFile::encodeName(component);
        // On failure nothing is entered: the folder above the one asked for would be the target.
        if (::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST) return false;
        // O_NOFOLLOW: a link at a folder's place, planted at any time, ends the walk here.
        at.Reset(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!at) return false;
    }
    m_state->entered = std::move(at);
    return true;
}

void ZipTargetFolder::AddFolderMode(uint mode) {
    if (m_state->Folder() >= 0) AddMode(m_state->Folder(), mode);
}

bool ZipTargetFolder::BeginFile(const QString& leaf) {
    AbortFile();
    const int folder = m_state->Folder();
    if (folder < 0) return false;
    m_state->leaf = QFile::encodeName(leaf);
    struct stat st;
    if (::fstatat(folder, m_state->leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short, so that a leaf as long as the system allows still has a temporary name.
        m_state->temp = ".unzip-" + QByteArray::number(qint64(::getpid())) + "-" + QByteArray::number(attempt) + ".part";
        // A fresh file: nothing that was at any name is opened, let alone written through.
        m_state->file.Reset(
            ::openat(folder, m_state->temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (m_state->file) return true;
        if (errno != EEXIST) break;
    }
    m_state->temp.clear();
    return false;
}

bool ZipTargetFolder::Write(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(m_state->file.Get(), data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

bool ZipTargetFolder::CommitFile(uint mode) {
    if (!m_state->file) return false;
    const int folder = m_state->Folder();
    bool done = AddMode(m_state->file.Get(), mode);
    // A write's last error can show only when the file is closed.
    done = m_state->file.Close() == 0 && done;
    // The rename replaces a file, or a link, at the leaf's place; it never opens it.
    done = done && ::renameat(folder, m_state->temp.constData(), folder, m_state->leaf.constData()) == 0;
    if (!done) ::unlinkat(folder, m_state->temp.constData(), 0);
    m_state->temp.clear();
    return done;
}

void ZipTargetFolder::AbortFile() {
    m_state->file.Reset();
    if (!m_state->temp.isEmpty()) ::unlinkat(m_state->Folder(), m_state->temp.constData(), 0);
    m_state->temp.clear();
}

}  // namespace Morvale
