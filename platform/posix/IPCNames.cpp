/*
 * Builds the names of per-user objects under /dev/shm and opens their files without following
 * links. IPCObjectPath joins the folder, the prefix from IPCObjectPrefix and the namespace with
 * its separators turned into underscores. OpenIPCObject opens or creates that file, and accepts it
 * only when it is a regular file owned by the effective user.
 */
#include "platform/posix/IPCNames.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/GException.h"
#include "platform/System.h"

namespace platform::posix {

std::string IPCObjectPrefix() {
    std::string word = GetEnvironment("MRV_IPC_NAMESPACE");
    if (word.empty()) word = "mrv";
    for (char c : word) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
        // Any character other than letters, digits, underscore, dot and hyphen, or more than 64
        // bytes, throws; "a/b" would otherwise reach into another folder.
        if (!ok || word.size() > 64) throw GSimpleException(kErrShMemInit, "MRV_IPC_NAMESPACE is not a plain word");
    }
    return word + "." + std::to_string(::geteuid()) + ".";
}

std::string IPCObjectPath(const std::string& nameSpace, const std::string& name) {
    // Namespaces are empty here; should one come, its separators must not make folders.
    std::string ns = nameSpace;
    for (char& c : ns) {
        if (c == '/' || c == '\\') c = '_';
    }
    return std::string(kIPCFolder) + "/" + IPCObjectPrefix() + ns + name;
}

UniqueFd OpenIPCObject(const std::string& path, bool create, bool& created, int refusedCode) {
    created = false;
    UniqueFd fd;
    // It opens first, creates with O_EXCL only on ENOENT, and goes round again on EEXIST, because
    // a peer may create or remove the file between the two calls. It gives up after 100 rounds.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fd.Reset(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (fd || errno != ENOENT || !create) break;
        fd.Reset(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_CREAT | O_EXCL, 0600));
        if (fd) {
            created = true;
            break;
        }
        if (errno != EEXIST) break;  // another process made it just now: open that one
    }
    // errno still holds the failing open's code here; O_NOFOLLOW reports a link as ELOOP.
    if (!fd) {
        if (errno == ENOENT && !create) return fd;
        if (errno == ELOOP) throw GSimpleException(refusedCode, path + " is a symbolic link; refused");
        if (errno == EISDIR || errno == ENXIO) {
            throw GSimpleException(refusedCode, path + " is not a regular file owned by the current user; refused");
        }
        ThrowPlatformError(errno);
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) ThrowPlatformError(errno);
    // O_NOFOLLOW checks neither type nor owner, so these are checked through the descriptor rather
    // than the name.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        throw GSimpleException(refusedCode, path + " is not a regular file owned by the current user; refused");
    }
    return fd;
}

}  // namespace platform::posix
