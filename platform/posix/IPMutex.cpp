#include "platform/IPMutex.h"

#include <cerrno>
#include <chrono>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "foundation/GException.h"
#include "foundation/GLog.h"
#include "platform/posix/IPCNames.h"

namespace platform {
namespace {

// An exclusive flock(2) on a file of /dev/shm. The lock belongs to the open file, so the
// kernel releases it when its holder dies. Because the name can be removed (a queue's mutex
// goes with its queue), a lock counts only when the name still leads to the locked file;
// otherwise the file is opened afresh and locked again. Once bound, the mutex stays with its
// file: it guards a block opened under it, which went with the same name.
class PPosixIPMutex : public PIPMutex {
public:
    explicit PPosixIPMutex(std::string path) : path_(std::move(path)) { Reopen(); }

    void Lock() override {
        for (;;) {
            if (::flock(fd_.Get(), LOCK_EX) != 0) {
                if (errno == EINTR) continue;
                ThrowPlatformError(errno);
            }
            if (bound_ || StillNamed()) return;
            Reopen();
        }
    }

    bool TryToLock(int seconds) override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        try {
            for (;;) {
                if (::flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0) {
                    if (bound_ || StillNamed()) return true;
                    Reopen();
                    continue;
                }
                if (errno != EWOULDBLOCK && errno != EINTR) return false;
                if (std::chrono::steady_clock::now() >= deadline) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        } catch (const GException& e) {
            GLog(GLogLevel::kWarning, "PPosixIPMutex::TryToLock", path_ + ": " + GDescribe(e));
            return false;
        }
    }

    void Unlock() override {
        if (::flock(fd_.Get(), LOCK_UN) != 0) ThrowPlatformError(errno);
    }

    void RemoveName() noexcept override { ::unlink(path_.c_str()); }
    void Bind() noexcept override { bound_ = true; }

private:
    bool StillNamed() const {
        struct stat mine {}, named {};
        return ::fstat(fd_.Get(), &mine) == 0 && ::lstat(path_.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
               mine.st_ino == named.st_ino;
    }

    void Reopen() {
        fd_.Reset();  // also drops a lock on the old file
        bool created = false;
        fd_ = posix::OpenIPCObject(path_, true, created, kErrMutexCreate);
    }

    std::string path_;
    posix::UniqueFd fd_;
    bool bound_ = false;
};

}  // namespace

std::unique_ptr<PIPMutex> CreateIPMutex(const std::string& name, ObjectUsers) {
    if (name.empty() || name.size() > IPMutexMaxIDSize() || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        throw GSimpleException(kErrMutexBadID);
    }
    return std::make_unique<PPosixIPMutex>(posix::IPCObjectPath({}, name));
}

std::size_t IPMutexMaxIDSize() { return 255 - posix::IPCObjectPrefix().size(); }

}  // namespace platform
