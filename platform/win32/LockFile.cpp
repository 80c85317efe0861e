// Lock files through share modes: readers open the file sharing reading, a writer opens it
// sharing nothing, so the system refuses a conflicting opener with a sharing violation.
#include "platform/LockFile.h"

#include "foundation/GException.h"
#include "platform/File.h"
#include "platform/win32/Win32Support.h"

namespace platform {
namespace {

[[noreturn]] void Raise(const GPathName& lockFile, DWORD error) {
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_BAD_NETPATH || error == ERROR_BAD_PATHNAME) {
        throw GSimpleException(kErrLockFile);
    }
    throw GSimpleException(kErrLockFile, lockFile.ToUtf8());
}

// The lock file is made first, so that a failure to make it is an error at once: opening
// alone answers "access denied" for it too, which would read as "not now" and wait for ever.
void MakeLockFile(const GPathName& lockFile, bool exclusive) {
    const std::wstring native = win32::SystemPath(lockFile);
    const wchar_t* path = native.c_str();
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A read-only lock file never lets a writer in; readers only read it.
        if (exclusive && (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            throw GSimpleException(kErrLockFile, lockFile.ToUtf8());
        }
        return;
    }
    // Access denied here is a lock file being deleted: the opening decides.
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return;
    win32::Handle file(::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Valid()) return;
    const DWORD error = ::GetLastError();
    // Made or held by another process meanwhile.
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_SHARING_VIOLATION) return;
    Raise(lockFile, error);
}

}  // namespace

LockHandle TryLockFile(const GPathName& lockFile, LockMode mode) {
    const bool exclusive = mode == LockMode::kExclusive;
    MakeLockFile(lockFile, exclusive);
    HANDLE file = ::CreateFileW(win32::SystemPath(lockFile).c_str(), exclusive ? GENERIC_WRITE : GENERIC_READ,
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
    default:
        Raise(lockFile, error);
    }
}

void UnlockFile(LockHandle handle) noexcept {
    if (handle == kNoLockHandle) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace platform
