#include "platform/LockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/GException.h"
#include "platform/posix/UniqueFd.h"

namespace platform {

LockHandle TryLockFile(const GPathName& lockFile, LockMode mode) {
    const std::string path = lockFile.ToUtf8();
    // O_NOFOLLOW: a planted link must not let us create or lock a file elsewhere.
    posix::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    // A shared lock needs only read access: a lock file that is read-only (or another
    // user's) still lets readers in. flock does not care how the file was opened.
    if (!fd && mode == LockMode::kShared && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd.Reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!fd) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) throw GSimpleException(kErrLockFile);
        throw GSimpleException(kErrLockFile, path);
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) throw GSimpleException(kErrLockFile, path);
    // flock, not fcntl locks: it belongs to this descriptor, so a second lock of the same
    // file in this process conflicts as it does between processes, and it dies with its holder.
    int result;
    do {
        result = ::flock(fd.Get(), (mode == LockMode::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return fd.Release();
    if (errno == EWOULDBLOCK) return kNoLockHandle;
    throw GSimpleException(kErrLockFile, path);
}

void UnlockFile(LockHandle handle) noexcept {
    if (handle == kNoLockHandle) return;
    posix::UniqueFd fd(static_cast<int>(handle));
    ::flock(fd.Get(), LOCK_UN);
}

}  // namespace platform
