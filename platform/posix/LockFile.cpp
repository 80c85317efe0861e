#include "platform/LockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/GException.h"

namespace platform {

LockHandle TryLockFile(const GPathName& lockFile, LockMode mode) {
    const std::string path = lockFile.ToUtf8();
    // O_NOFOLLOW: a planted link must not let us create or lock a file elsewhere.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A shared lock needs only read access: a lock file that is read-only (or another
    // user's) still lets readers in. flock does not care how the file was opened.
    if (fd < 0 && mode == LockMode::kShared && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) throw GSimpleException(kErrLockFile);
        throw GSimpleException(kErrLockFile, path);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw GSimpleException(kErrLockFile, path);
    }
    // flock, not fcntl locks: it belongs to this descriptor, so a second lock of the same
    // file in this process conflicts as it does between processes, and it dies with its holder.
    int result;
    do {
        result = ::flock(fd, (mode == LockMode::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return fd;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return kNoLockHandle;
    throw GSimpleException(kErrLockFile, path);
}

void UnlockFile(LockHandle handle) noexcept {
    if (handle == kNoLockHandle) return;
    const int fd = static_cast<int>(handle);
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

}  // namespace platform
