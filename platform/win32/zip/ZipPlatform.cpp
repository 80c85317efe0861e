// The zip reader's Windows part: archives opened through the wide-character file calls
// (any path, not just what the ANSI code page can spell), only when they are disk files;
// extraction that never enters a link and writes every file anew.
#include "zip/ZipPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <windows.h>
#include <io.h>

#include <cstdio>
#include <string>


namespace Morvale {
namespace {

// Opens the wide path that minizip passes through as the opaque filename. The mode maps to r+b for
// an existing writable file, wb for create and rb otherwise.
voidpf ZCALLBACK OpenWide(voidpf, const void* path, int mode) {
    const wchar_t* how = L"rb";
    if ((mode & ZLIB_FILEFUNC_MODE_EXISTING) && (mode & ZLIB_FILEFUNC_MODE_WRITE)) how = L"r+b";
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE) how = L"wb";
    if (!path) return nullptr;
    // A pipe or a device is never read: it may have no end, or wait for a writer.
    const DWORD attributes = ::GetFileAttributesW(static_cast<const wchar_t*>(path));
    // Missing names, directories and devices get null, so only an existing entry is ever opened,
    // even in create mode.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        return nullptr;
    }
    FILE* file = _wfopen(static_cast<const wchar_t*>(path), how);
    // The attribute test can't catch every non-file, such as a pipe, so the handle's type decides.
    // Anything that isn't on disk is closed and refused.
    if (file && ::GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// Returns the number of bytes read, which is short at the end of the file or on error.
uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
    return static_cast<uLong>(std::fread(buffer, 1, size, static_cast<FILE*>(stream)));
}

uLong ZCALLBACK Write(voidpf, voidpf stream, const void* buffer, uLong size) {
    return static_cast<uLong>(std::fwrite(buffer, 1, size, static_cast<FILE*>(stream)));
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) {
    const __int64 at = _ftelli64(static_cast<FILE*>(stream));
    // A negative position comes back as all ones, which minizip takes as its error mark.
    return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

// Maps minizip's origin to the C one; returns 0 on success and -1 on any failure.
long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    int whence = SEEK_SET;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) whence = SEEK_CUR;
    else if (origin == ZLIB_FILEFUNC_SEEK_END) whence = SEEK_END;
    return _fseeki64(static_cast<FILE*>(stream), static_cast<__int64>(offset), whence) == 0 ? 0 : -1;
}

int ZCALLBACK Close(voidpf, voidpf stream) { return std::fclose(static_cast<FILE*>(stream)); }

int ZCALLBACK Error(voidpf, voidpf stream) { return std::ferror(static_cast<FILE*>(stream)); }

}  // namespace

// Installs the callbacks so every file access goes through the wide-character calls. The local
// path string lives until unzOpen2_64 returns, and minizip calls the open callback within that
// call. Returns null when the archive can't be opened.
unzFile OpenZipFile(const QString& nativePath) {
    zlib_filefunc64_def files{};
    files.zopen64_file = OpenWide;
    files.zread_file = Read;
    files.zwrite_file = Write;
    files.ztell64_file = Tell;
    files.zseek64_file = Seek;
    files.zclose_file = Close;
    files.zerror_file = Error;
    const std::wstring path = nativePath.toStdWString();
    return unzOpen2_64(path.c_str(), &files);
}

namespace {

// Points into the QString's buffer, so it is valid only while that QString lives; here that is a
// temporary lasting one full expression.
const wchar_t* Wide(const QString& path) { return reinterpret_cast<const wchar_t*>(path.utf16()); }

// Turns Unix mode bits into Qt flags; 0644, for example, gives ReadOwner, WriteOwner, ReadGroup
// and ReadOther. Bits above 0777 are ignored.
QFile::Permissions PermissionsOf(uint mode) {
    static const struct {
        uint bit;
        QFile::Permission permission;
    } kMap[] = {
        {0400, QFile::ReadOwner}, {0200, QFile::WriteOwner}, {0100, QFile::ExeOwner},
        {0040, QFile::ReadGroup}, {0020, QFile::WriteGroup}, {0010, QFile::ExeGroup},
        {0004, QFile::ReadOther}, {0002, QFile::WriteOther}, {0001, QFile::ExeOther},
    };
    QFile::Permissions result;
    for (const auto& entry : kMap) {
        if (mode & entry.bit) result |= entry.permission;
    }
    return result;
}

void AddPermissions(const QString& path, uint mode) {
    const QFile::Permissions current = QFile::permissions(path);
    // Only adds rights and never removes any, and writes nothing when all of them are already
    // there.
    if ((current | PermissionsOf(mode)) != current) QFile::setPermissions(path, current | PermissionsOf(mode));
}

}  // namespace

// root is the cleaned absolute destination, left empty when it couldn't be made. folder is where
// files go. target and temp are the final and temporary paths of the file being written.
struct ZipTargetFolder::State {
    QString root;
    QString folder;
    QString target;
    QString temp;
    QFile file;
};

ZipTargetFolder::ZipTargetFolder(const QString& destination) : m_state(std::make_unique<State>()) {
    // If mkpath fails, root stays empty and every later step fails.
    if (QDir().mkpath(destination)) m_state->root = m_state->folder = QDir::cleanPath(QDir(destination).absolutePath());
}

ZipTargetFolder::~ZipTargetFolder() { AbortFile(); }

bool ZipTargetFolder::IsOpen() const { return !m_state->root.isEmpty(); }

bool ZipTargetFolder::EnterFolder(const QStringList& components) {
    // Each call walks from the root, not from the last folder entered.
    m_state->folder = m_state->root;
    if (m_state->root.isEmpty()) return false;
    QString at = m_state->root;
    for (const QString& component : components) {
        at += QLatin1Char('/') + component;
        // A missing component is created inside the last folder that passed the check.
        if (!QFileInfo::exists(at) && !QDir(m_state->folder).mkdir(component)) return false;
        // A link or junction at a folder's place ends the walk here.
        const DWORD attributes = ::GetFileAttributesW(Wide(QDir::toNativeSeparators(at)));
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            return false;
        }
        // After a false return, folder is left at the deepest component that passed.
        m_state->folder = at;
    }
    return true;
}

void ZipTargetFolder::AddFolderMode(uint mode) {
    if (!m_state->folder.isEmpty()) AddPermissions(m_state->folder, mode);
}

bool ZipTargetFolder::BeginFile(const QString& leaf) {
    AbortFile();
    if (m_state->folder.isEmpty()) return false;
    m_state->target = m_state->folder + QLatin1Char('/') + leaf;
    const QFileInfo info(m_state->target);
    // A real folder at the name can't be replaced by a file, but a link to one can.
    if (info.isDir() && !info.isSymLink()) return false;
    // Temporary names are .unzip-<pid>-<n>.part with n from 0 to 99. NewOnly fails on a name that
    // is already taken, and then the next n is tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_state->temp = m_state->folder + QStringLiteral("/.unzip-") + QString::number(QCoreApplication::applicationPid()) +
                        QLatin1Char('-') + QString::number(attempt) + QStringLiteral(".part");
        m_state->file.setFileName(m_state->temp);
        // A fresh file: nothing that was at any name is opened, let alone written through.
        if (m_state->file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) return true;
    }
    // All 100 names were taken, so there is no temporary file to clean up.
    m_state->temp.clear();
    return false;
}

// True only when every byte was written.
bool ZipTargetFolder::Write(const char* data, qint64 size) { return m_state->file.write(data, size) == size; }

bool ZipTargetFolder::CommitFile(uint mode) {
    if (!m_state->file.isOpen()) return false;
    m_state->file.close();
    bool done = m_state->file.error() == QFileDevice::NoError;
    // Rights are set on the temporary file before the move, so the target never appears without
    // them.
    if (done) AddPermissions(m_state->temp, mode);
    // Replaces a file, or a link, at the target's place; it never opens it.
    done = done && ::MoveFileExW(Wide(QDir::toNativeSeparators(m_state->temp)), Wide(QDir::toNativeSeparators(m_state->target)),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    // The temporary file is removed on any failure, and temp is cleared either way, so AbortFile
    // won't touch it afterwards.
    if (!done) QFile::remove(m_state->temp);
    m_state->temp.clear();
    return done;
}

// Also run by the destructor and by BeginFile, so an unfinished file is never left behind.
void ZipTargetFolder::AbortFile() {
    if (m_state->file.isOpen()) m_state->file.close();
    if (!m_state->temp.isEmpty()) QFile::remove(m_state->temp);
    m_state->temp.clear();
}

}  // namespace Morvale
