#include "platform/File.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/GException.h"

namespace platform {
namespace {

// Closes a descriptor on every path out of a function.
struct Descriptor {
    int fd = -1;
    ~Descriptor() { if (fd >= 0) ::close(fd); }
};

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

}  // namespace

bool FileExists(const GPathName& path) noexcept {
    struct stat st;
    return !path.IsEmpty() && ::lstat(path.ToUtf8().c_str(), &st) == 0;
}

bool IsDirectory(const GPathName& path) noexcept {
    struct stat st;
    return !path.IsEmpty() && ::stat(path.ToUtf8().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<GDateTime> GetModificationTime(const GPathName& path) noexcept {
    struct stat st;
    std::tm utc{};
    if (path.IsEmpty() || ::stat(path.ToUtf8().c_str(), &st) != 0 || !::gmtime_r(&st.st_mtime, &utc)) return std::nullopt;
    return GDateTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

GBuffer ReadWholeFile(const GPathName& path) {
    Descriptor file;
    file.fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw GSimpleException(kErrFileNotFound, path.ToUtf8());
        ThrowPlatformError(errno);
    }
    struct stat st;
    if (::fstat(file.fd, &st) != 0) ThrowPlatformError(errno);
    if (S_ISDIR(st.st_mode)) ThrowPlatformError(EISDIR);
    std::string content;
    content.reserve(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0);
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowPlatformError(errno);
        if (n == 0) break;
        content.append(chunk, static_cast<std::size_t>(n));
    }
    return GBuffer(std::move(content));
}

void ReplaceFile(const GPathName& path, const GBuffer& content) {
    const std::string target = path.ToUtf8();
    const GPathName folder = path.Parent();
    const std::string prefix = (folder.IsEmpty() ? std::string(".") : folder.ToUtf8()) + "/." +
                               path.LeafName().ToUtf8() + ".";
    std::string temp;
    Descriptor file;
    for (int attempt = 0; file.fd < 0; ++attempt) {
        temp = prefix + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
        // A new file is the user's alone: preference files may hold secrets.
        file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file.fd < 0 && (errno != EEXIST || attempt > 100)) ThrowPlatformError(errno);
    }
    struct stat old;
    const bool keepMode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const bool written = WriteAll(file.fd, content.Bytes().data(), content.Size()) &&
                         (!keepMode || ::fchmod(file.fd, old.st_mode & 07777) == 0) && ::fsync(file.fd) == 0;
    const int writeError = errno;
    const int closed = ::close(file.fd);
    file.fd = -1;
    if (!written || closed != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = !written ? writeError : errno;
        ::unlink(temp.c_str());
        ThrowPlatformError(error);
    }
}

bool CreateFolder(const GPathName& path, bool parents) {
    const std::string native = path.ToUtf8();
    if (::mkdir(native.c_str(), 0777) == 0) return true;
    if (errno == EEXIST) return false;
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

void CreateSymbolicLink(const GPathName& target, const GPathName& link) {
    if (::symlink(target.ToUtf8().c_str(), link.ToUtf8().c_str()) != 0) ThrowPlatformError(errno);
}

bool RemoveFile(const GPathName& path) noexcept {
    return ::remove(path.ToUtf8().c_str()) == 0;
}

}  // namespace platform
