#include "platform/Wakeup.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/GException.h"
#include "platform/SharedMemory.h"
#include "platform/posix/IPCNames.h"

namespace platform {
namespace {

// A FIFO in the folder of the named blocks: a byte written sets it, draining clears it. No
// mapping a peer could cut short, and a signal ends a wait in poll at once.
class PPosixWakeup : public PWakeup {
public:
    explicit PPosixWakeup(posix::UniqueFd fd) : fd_(std::move(fd)) {}
    void Signal() override {
        const char one = 1;
        // A full pipe is set already.
        (void)!::write(fd_.Get(), &one, 1);
    }
    int Fd() const { return fd_.Get(); }
    // Empties the pipe; true when anything was in it.
    bool Clear() {
        char bytes[64];
        bool any = false;
        for (;;) {
            const ssize_t n = ::read(fd_.Get(), bytes, sizeof bytes);
            if (n <= 0) return any;
            any = true;
        }
    }

private:
    posix::UniqueFd fd_;
};

std::string WakeupPath(const std::string& nameSpace, const std::string& name) {
    if (name.empty() || nameSpace.size() + name.size() > SharedMemoryMaxIDSize() ||
        name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        throw GSimpleException(kErrShMemBadID);
    }
    return posix::IPCObjectPath(nameSpace, name);
}

void CheckOwnFifo(int fd, const std::string& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) ThrowPlatformError(errno);
    if (!S_ISFIFO(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        throw GSimpleException(kErrShMemOpen, path + " is not a FIFO of the current user only; refused");
    }
}

}  // namespace

std::unique_ptr<PWakeup> CreateWakeup(const std::string& nameSpace, const std::string& name) {
    const std::string path = WakeupPath(nameSpace, name);
    if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) ThrowPlatformError(errno);
    // Read and write: the pipe then always has a reader, so setters never meet ENXIO, and has
    // a writer, so poll does not report a hang-up.
    posix::UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        if (errno == ELOOP) throw GSimpleException(kErrShMemOpen, path + " is a symbolic link; refused");
        ThrowPlatformError(errno);
    }
    CheckOwnFifo(fd.Get(), path);
    return std::make_unique<PPosixWakeup>(std::move(fd));
}

std::unique_ptr<PWakeup> OpenWakeup(const std::string& nameSpace, const std::string& name) {
    const std::string path = WakeupPath(nameSpace, name);
    // Write only and without waiting: a FIFO nobody reads (its owner has ended) fails with ENXIO.
    posix::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        if (errno == ENOENT || errno == ENXIO) return nullptr;
        if (errno == ELOOP) throw GSimpleException(kErrShMemOpen, path + " is a symbolic link; refused");
        ThrowPlatformError(errno);
    }
    CheckOwnFifo(fd.Get(), path);
    return std::make_unique<PPosixWakeup>(std::move(fd));
}

bool WaitForWakeups(const std::vector<PWakeup*>& wakeups, int timeoutMs) {
    std::vector<pollfd> fds;
    for (PWakeup* w : wakeups) {
        if (w) fds.push_back({static_cast<PPosixWakeup*>(w)->Fd(), POLLIN, 0});
    }
    if (fds.empty()) {
        ::poll(nullptr, 0, timeoutMs);
        return false;
    }
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return false;
    bool set = false;
    for (PWakeup* w : wakeups) {
        if (w && static_cast<PPosixWakeup*>(w)->Clear()) set = true;
    }
    return set;
}

void RemoveWakeup(const std::string& nameSpace, const std::string& name) noexcept {
    try {
        ::unlink(WakeupPath(nameSpace, name).c_str());
    } catch (const GException&) {
        // A name that can't be made names nothing.
    }
}

}  // namespace platform
