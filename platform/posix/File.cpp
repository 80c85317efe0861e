/*
 * Implements the platform file helpers with POSIX calls. These are existence checks, a bounded
 * read of a whole regular file, a replace that goes through a temporary file, fsync and rename,
 * and creation of folders and files with private modes. ReadWholeFile and ReplaceFile use the
 * local helpers WriteAll, Refuse and FollowLinks. System errors go out through ThrowPlatformError
 * with errno, while refusals that have no errno go through Refuse.
 */
#include "platform/File.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/GException.h"
#include "platform/posix/UniqueFd.h"

namespace platform {
namespace {

using posix::UniqueFd;

// Retries on EINTR and continues after partial writes until every byte is out. It returns false on
// a failed write or on one that wrote nothing.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The message is the reason followed by the path, for refusals that have no errno of their own.
[[noreturn]] void Refuse(const char* why, const std::string& path) {
    throw GCustomException(kErrPlatform, why + path);
}

// The path that a chain of symbolic links ends at; the path itself when it is no link
// (or names nothing yet).
std::string FollowLinks(std::string path) {
    // Stops after 40 links and throws ELOOP. A relative link resolves against the folder of the
    // link: "/a/b/cfg" linking to "../x" becomes "/a/b/../x".
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        // Sized from lstat's reported length, or PATH_MAX when that is zero. The extra byte lets a
        // result that fills the buffer be seen as truncated.
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) ThrowPlatformError(errno);
        if (static_cast<std::size_t>(n) >= buffer.size()) ThrowPlatformError(ENAMETOOLONG);
        const std::string link(buffer.data(), static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        path = (!link.empty() && link[0] == '/') || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    ThrowPlatformError(ELOOP);
}

}  // namespace

// lstat, so a dangling link still counts as something at the path.
bool FileExists(const GPathName& path) noexcept {
    struct stat st;
    return !path.IsEmpty() && ::lstat(path.ToUtf8().c_str(), &st) == 0;
}

// stat follows links, so a link to a folder counts as a folder.
bool IsDirectory(const GPathName& path) noexcept {
    struct stat st;
    return !path.IsEmpty() && ::stat(path.ToUtf8().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<GDateTime> GetModificationTime(const GPathName& path) noexcept {
    struct stat st;
    std::tm utc{};
    // The seconds are broken down in UTC, and any fraction of a second is dropped.
    if (path.IsEmpty() || ::stat(path.ToUtf8().c_str(), &st) != 0 || !::gmtime_r(&st.st_mtime, &utc)) return std::nullopt;
    return GDateTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

GBuffer ReadWholeFile(const GPathName& path) {
    const std::string native = path.ToUtf8();
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    const UniqueFd file(::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        if (errno == ENOENT || errno == ENOTDIR) throw GSimpleException(kErrFileNotFound, native);
        ThrowPlatformError(errno);
    }
    struct stat st;
    if (::fstat(file.Get(), &st) != 0) ThrowPlatformError(errno);
    // Checked before the regular-file test, so a folder reports EISDIR rather than the generic
    // refusal.
    if (S_ISDIR(st.st_mode)) ThrowPlatformError(EISDIR);
    if (!S_ISREG(st.st_mode)) Refuse("Not a regular file: ", native);
    if (static_cast<std::uint64_t>(st.st_size) > kMaxWholeFileSize) Refuse("File too large: ", native);
    std::string content;
    // Reserving by the fstat size avoids regrowth in the common case where the file did not
    // change.
    content.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.Get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowPlatformError(errno);
        if (n == 0) break;
        // The file may have grown since fstat.
        if (content.size() + static_cast<std::size_t>(n) > kMaxWholeFileSize) Refuse("File too large: ", native);
        content.append(chunk, static_cast<std::size_t>(n));
    }
    return GBuffer(std::move(content));
}

void ReplaceFile(const GPathName& path, const GBuffer& content) {
    // Through a symbolic link the file it names is replaced, and the link stays a link.
    const std::string target = FollowLinks(path.ToUtf8());
    struct stat old;
    // stat follows links, and target is already resolved. When nothing exists, the new file keeps
    // the 0600 it was created with.
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) ThrowPlatformError(EISDIR);
        // A FIFO or a device would be replaced by a plain file: not ours to do.
        if (!S_ISREG(old.st_mode)) Refuse("Not a regular file: ", target);
        // As on Windows, a read-only file is not written, whoever asks (root included).
        if ((old.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            Refuse("The file is read-only: ", target);
        }
    }
    const std::size_t slash = target.rfind('/');
    // The temporary file sits in the target's folder so that rename stays on one file system. For
    // "/home/u/cfg.ini" the prefix is "/home/u/.cfg.ini.", and the first temp is
    // "/home/u/.cfg.ini.<pid>.0.tmp". For a bare "cfg" the folder is ".".
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string prefix = folder + "/." + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
    std::string temp;
    UniqueFd file;
    // A leftover temp of the same name gives EEXIST, and the next attempt number is tried. Any
    // other error, or more than 101 collisions, throws.
    for (int attempt = 0; !file; ++attempt) {
        temp = prefix + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
        // A new file is the user's alone: preference files may hold secrets.
        file.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!file && (errno != EEXIST || attempt > 100)) ThrowPlatformError(errno);
    }
    // Short-circuits at the first failure. The old permission bits, setuid and sticky included,
    // are copied before fsync. That way data and mode reach the disk before the rename makes the
    // file visible.
    const bool written = WriteAll(file.Get(), content.Bytes().data(), content.Size()) &&
                         (!exists || ::fchmod(file.Get(), old.st_mode & 07777) == 0) && ::fsync(file.Get()) == 0;
    // Saved because Close may overwrite errno.
    const int writeError = errno;
    const int closed = file.Close();
    if (!written || closed != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        // The temp file is removed on any failure. The error reported is the write step's when
        // that failed; otherwise it is close's or rename's.
        const int error = !written ? writeError : errno;
        ::unlink(temp.c_str());
        ThrowPlatformError(error);
    }
}

bool CreateFolder(const GPathName& path, bool parents) {
    const std::string native = path.ToUtf8();
    // Mode 0777, narrowed by the process umask.
    if (::mkdir(native.c_str(), 0777) == 0) return true;
    if (errno == EEXIST) return false;
    // Creates the missing parents first and then retries once. The check parent != path stops the
    // recursion at the root.
    if (errno == ENOENT && parents) {
        const GPathName parent = path.Parent();
        if (!parent.IsEmpty() && parent != path) {
            CreateFolder(parent, true);
            if (::mkdir(native.c_str(), 0777) == 0) return true;
            if (errno == EEXIST) return false;
        }
    }
    ThrowPlatformError(errno);
}

bool CreatePrivateFolder(const GPathName& path) {
    if (::mkdir(path.ToUtf8().c_str(), 0700) == 0) return true;
    if (errno == EEXIST) return false;
    ThrowPlatformError(errno);
}

// Returns true both for a new folder and for an existing one of this user after it is tightened.
bool MakeOwnPrivateFolder(const GPathName& path) {
    const std::string native = path.ToUtf8();
    if (::mkdir(native.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) ThrowPlatformError(errno);
    // Opened without following a link, so that the checks and the change hold for this folder.
    const UniqueFd folder(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
        // O_NOFOLLOW gives ELOOP for a link, and O_DIRECTORY gives ENOTDIR for anything that is
        // not a folder.
        if (errno == ELOOP || errno == ENOTDIR) return false;
        ThrowPlatformError(errno);
    }
    struct stat st;
    if (::fstat(folder.Get(), &st) != 0) ThrowPlatformError(errno);
    if (st.st_uid != ::geteuid()) return false;
    // Clears every group and other permission bit, not only the write bits, and keeps the owner's.
    if ((st.st_mode & 077) != 0 && ::fchmod(folder.Get(), st.st_mode & 0700) != 0) ThrowPlatformError(errno);
    return true;
}

bool CreateNewFile(const GPathName& path) {
    // O_EXCL never follows a link: a link planted at the path counts as taken.
    const UniqueFd file(::open(path.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file) return true;
    if (errno == EEXIST) return false;
    ThrowPlatformError(errno);
}

void CreateSymbolicLink(const GPathName& target, const GPathName& link) {
    // The target text is stored as given and is not checked to exist.
    if (::symlink(target.ToUtf8().c_str(), link.ToUtf8().c_str()) != 0) ThrowPlatformError(errno);
}

bool RemoveFile(const GPathName& path) noexcept {
    // remove deletes a file, or a folder only when it is empty.
    return ::remove(path.ToUtf8().c_str()) == 0;
}

}  // namespace platform
