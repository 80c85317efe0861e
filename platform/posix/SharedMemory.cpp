#include "platform/SharedMemory.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/GException.h"
#include "foundation/GLog.h"
#include "platform/System.h"
#include "platform/posix/IPCNames.h"

namespace platform {
namespace {

std::uint32_t LoadLE32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void StoreLE32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A peer that cuts a block's file short makes the lost pages raise SIGBUS in every process
// that has them mapped. Copies run under a guard: the handler jumps out of a guarded copy,
// which then fails; any other SIGBUS gets the handler that was there before.
thread_local sigjmp_buf* tCopyGuard = nullptr;
struct sigaction gPreviousBusHandler {};

void OnBusError(int signal, siginfo_t*, void*) {
    if (sigjmp_buf* guard = tCopyGuard) {
        tCopyGuard = nullptr;
        siglongjmp(*guard, 1);
    }
    // Not a guarded copy: put the earlier handler back; the fault repeats on return and reaches it.
    ::sigaction(signal, &gPreviousBusHandler, nullptr);
}

void InstallBusErrorGuard() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        // SA_NODEFER: the jump out leaves SIGBUS unblocked without saving the signal mask per copy.
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &gPreviousBusHandler);
    });
}

// memcpy that answers false instead of dying when the mapping under it has gone.
bool GuardedCopy(void* to, const void* from, std::size_t count) {
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0) != 0) return false;
    tCopyGuard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(to, from, count);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tCopyGuard = nullptr;
    return true;
}

class PPosixSharedMemory : public PSharedMemory {
public:
    // Takes the descriptor: it stays open to tell the file's size.
    PPosixSharedMemory(posix::UniqueFd fd, std::size_t size) : fd_(std::move(fd)), size_(size) {
        InstallBusErrorGuard();
        void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_.Get(), 0);
        if (view == MAP_FAILED) ThrowPlatformError(errno);
        view_ = static_cast<unsigned char*>(view);
    }
    ~PPosixSharedMemory() override { ::munmap(view_, size_); }

    std::uint32_t GetLength() const override { return static_cast<std::uint32_t>(size_ - 4); }
    bool IsWhole() const override {
        struct stat info {};
        return ::fstat(fd_.Get(), &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size_;
    }
    void Read(std::uint32_t offset, void* buffer, std::uint32_t count) const override {
        Check(offset, count);
        if (!GuardedCopy(buffer, view_ + 4 + offset, count)) throw GSimpleException(kErrShMemSize);
    }
    void Write(std::uint32_t offset, const void* buffer, std::uint32_t count) override {
        Check(offset, count);
        if (!GuardedCopy(view_ + 4 + offset, buffer, count)) throw GSimpleException(kErrShMemSize);
    }

private:
    // The blocks above check their ranges; this keeps a slip from touching other memory.
    void Check(std::uint32_t offset, std::uint32_t count) const {
        if (std::uint64_t(offset) + count > size_ - 4) throw GSimpleException(kErrShMemRead);
    }

    posix::UniqueFd fd_;
    unsigned char* view_ = nullptr;
    std::size_t size_;
};

void CheckName(const std::string& nameSpace, const std::string& name) {
    if (name.empty() || nameSpace.size() + name.size() > SharedMemoryMaxIDSize() ||
        name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        throw GSimpleException(kErrShMemBadID);
    }
}

// The stored size of an opened block, checked against the file so that a mapping never
// reaches past it. A size of 0 is a creation that died before it was finished.
std::uint32_t StoredSize(int fd, std::size_t fileSize) {
    unsigned char header[4] = {};
    if (fileSize < 4 || ::pread(fd, header, 4, 0) != 4) return 0;
    return LoadLE32(header);
}

std::unique_ptr<PSharedMemory> Open(const std::string& nameSpace, const std::string& name, bool create,
                                    std::uint32_t length, bool& created) {
    CheckName(nameSpace, name);
    const std::string path = posix::IPCObjectPath(nameSpace, name);
    posix::UniqueFd fd = posix::OpenIPCObject(path, create, created, kErrShMemOpen);
    if (!fd) throw GSimpleException(kErrShMemOpen, path);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) ThrowPlatformError(errno);
    std::uint32_t size = StoredSize(fd.Get(), static_cast<std::size_t>(info.st_size));
    if (create && size == 0) {
        // Ours, or one whose creator died half-way: make it now (callers hold the block's mutex).
        if (std::uint64_t(length) + 4 > 0xFFFFFFFFu) throw GSimpleException(kErrShMemCreate);
        unsigned char header[4];
        StoreLE32(header, length + 4);
        if (::ftruncate(fd.Get(), 0) != 0 || ::ftruncate(fd.Get(), static_cast<off_t>(length) + 4) != 0 ||
            ::pwrite(fd.Get(), header, 4, 0) != 4) {
            ThrowPlatformError(errno);
        }
        created = true;
        size = length + 4;
        info.st_size = size;
    }
    if (size < 4 || size != static_cast<std::uint64_t>(info.st_size) || (create && size - 4 != length)) {
        throw GSimpleException(kErrShMemSize);
    }
    return std::make_unique<PPosixSharedMemory>(std::move(fd), size);
}

}  // namespace

std::unique_ptr<PSharedMemory> OpenSharedMemory(const std::string& nameSpace, const std::string& name) {
    bool created = false;
    return Open(nameSpace, name, false, 0, created);
}

// The objects live in the user's own folder: there is no machine-wide name to share.
std::unique_ptr<PSharedMemory> OpenOrCreateSharedMemory(const std::string& nameSpace, const std::string& name,
                                                        std::uint32_t length, bool& created, ObjectUsers) {
    return Open(nameSpace, name, true, length, created);
}

bool SharedMemoryExists(const std::string& nameSpace, const std::string& name) {
    try {
        CheckName(nameSpace, name);
        struct stat info {};
        return ::lstat(posix::IPCObjectPath(nameSpace, name).c_str(), &info) == 0;
    } catch (const GException& e) {
        GLog(GLogLevel::kDebug, "platform::SharedMemoryExists", name + ": " + GDescribe(e));
        return false;
    }
}

void RemoveSharedMemory(const std::string& nameSpace, const std::string& name) noexcept {
    try {
        ::unlink(posix::IPCObjectPath(nameSpace, name).c_str());
    } catch (const GException& e) {
        GLog(GLogLevel::kWarning, "platform::RemoveSharedMemory", name + ": " + GDescribe(e));
    }
}

std::size_t SharedMemoryMaxIDSize() {
    // A file name has at most 255 bytes, the prefix included.
    return 255 - posix::IPCObjectPrefix().size();
}

void RemoveTestNamespaceObjects() noexcept {
    if (GetEnvironment("MRV_IPC_NAMESPACE").empty()) return;
    try {
        const std::string prefix = posix::IPCObjectPrefix();
        const posix::UniqueDir dir(::opendir(posix::kIPCFolder));
        if (!dir) return;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string leaf = entry->d_name;
            if (leaf.compare(0, prefix.size(), prefix) == 0) {
                ::unlink((std::string(posix::kIPCFolder) + "/" + leaf).c_str());
            }
        }
    } catch (const GException& e) {
        GLog(GLogLevel::kWarning, "platform::RemoveTestNamespaceObjects", GDescribe(e));
    }
}

}  // namespace platform
