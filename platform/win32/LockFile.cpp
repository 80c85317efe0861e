// Lock files through share modes: readers open the file sharing reading, a writer opens it
// sharing nothing, so the system refuses a conflicting opener with a sharing violation.
#include "platform/LockFile.h"

#include "foundation/GException.h"
#include "platform/File.h"
#include "platform/win32/Win32Support.h"

namespace platform {

LockHandle TryLockFile(const GPathName& lockFile, LockMode mode) {
    const bool exclusive = mode == LockMode::kExclusive;
    HANDLE file = ::CreateFileW(win32::W(lockFile.GetNativeString()), exclusive ? GENERIC_WRITE : GENERIC_READ,
                                exclusive ? 0 : FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return reinterpret_cast<LockHandle>(file);
    const DWORD error = ::GetLastError();
    switch (error) {
    case ERROR_ACCESS_DENIED:
        // A folder at the lock file's path also answers "access denied"; it never goes away
        // by waiting, so it is an error rather than "not now".
        if (IsDirectory(lockFile)) throw GSimpleException(kErrLockFile, lockFile.ToUtf8());
        return kNoLockHandle;
    case ERROR_SUCCESS:
    case ERROR_BAD_UNIT:
    case ERROR_SHARING_VIOLATION:
        return kNoLockHandle;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
        throw GSimpleException(kErrLockFile);
    default:
        throw GSimpleException(kErrLockFile, lockFile.ToUtf8());
    }
}

void UnlockFile(LockHandle handle) noexcept {
    if (handle == kNoLockHandle) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace platform
