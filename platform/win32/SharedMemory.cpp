#include "platform/SharedMemory.h"

#include <cstring>

#include "foundation/GException.h"
#include "platform/win32/Win32Support.h"

namespace platform {
namespace {

constexpr std::size_t kMaxName = 260;
// What a user of a block needs, asked for alone: another user's block grants no more.
constexpr DWORD kUseRights = FILE_MAP_READ | FILE_MAP_WRITE;

std::uint32_t LoadLE32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void StoreLE32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A page-file-backed mapping, viewed whole. It lives as long as any process has a handle.
class PWin32SharedMemory : public PSharedMemory {
public:
    PWin32SharedMemory(HANDLE mapping, unsigned char* view, std::uint32_t size) : mapping_(mapping), view_(view), size_(size) {}
    ~PWin32SharedMemory() override { ::UnmapViewOfFile(view_); }

    std::uint32_t GetLength() const override { return size_ - 4; }
    // A mapping keeps the size it was made with.
    bool IsWhole() const override { return true; }
    void Read(std::uint32_t offset, void* buffer, std::uint32_t count) const override {
        Check(offset, count);
        std::memcpy(buffer, view_ + 4 + offset, count);
    }
    void Write(std::uint32_t offset, const void* buffer, std::uint32_t count) override {
        Check(offset, count);
        std::memcpy(view_ + 4 + offset, buffer, count);
    }

private:
    // The blocks above check their ranges; this keeps a slip from touching other memory.
    void Check(std::uint32_t offset, std::uint32_t count) const {
        if (std::uint64_t(offset) + count > size_ - 4) throw GSimpleException(kErrShMemRead);
    }

    win32::Handle mapping_;
    unsigned char* view_;
    std::uint32_t size_;
};

std::wstring ObjectName(const std::string& nameSpace, const std::string& name) {
    // Only the namespace may hold a backslash (one in the name would reach into another); names are identifiers.
    if (name.empty() || nameSpace.size() + name.size() > SharedMemoryMaxIDSize() ||
        name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) {
        throw GSimpleException(kErrShMemBadID);
    }
    return win32::WideFromUtf8(nameSpace) + win32::IPCObjectPrefix() + win32::WideFromUtf8(name);
}

std::unique_ptr<PSharedMemory> Open(const std::string& nameSpace, const std::string& name, bool create,
                                    std::uint32_t length, bool& created, ObjectUsers users) {
    created = false;
    const std::wstring object = ObjectName(nameSpace, name);
    win32::Handle mapping(::OpenFileMappingW(kUseRights, FALSE, object.c_str()));
    if (!mapping.Valid()) {
        if (!create) ThrowPlatformError(static_cast<int>(::GetLastError()));
        if (std::uint64_t(length) + 4 > 0xFFFFFFFFu) throw GSimpleException(kErrShMemCreate);
        SECURITY_ATTRIBUTES* security =
            users == ObjectUsers::kEveryUser ? win32::EveryUserSecurity(kUseRights) : win32::UserOnlySecurity();
        mapping.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, security, PAGE_READWRITE, 0, length + 4, object.c_str()));
        DWORD error = ::GetLastError();
        // Made meanwhile by another user: creating asks for full access, which is not ours.
        if (!mapping.Valid() && error == ERROR_ACCESS_DENIED) {
            mapping.Reset(::OpenFileMappingW(kUseRights, FALSE, object.c_str()));
            error = mapping.Valid() ? ERROR_ALREADY_EXISTS : ::GetLastError();
        }
        if (!mapping.Valid()) ThrowPlatformError(static_cast<int>(error));
        // Another process may have made it between the two calls: then it is an opening.
        created = error != ERROR_ALREADY_EXISTS;
    }
    auto* view = static_cast<unsigned char*>(::MapViewOfFile(mapping.Get(), kUseRights, 0, 0, 0));
    if (!view) ThrowPlatformError(static_cast<int>(::GetLastError()));
    MEMORY_BASIC_INFORMATION region{};
    const std::size_t mapped = ::VirtualQuery(view, &region, sizeof region) ? region.RegionSize : 0;
    std::uint32_t size = mapped >= 4 ? LoadLE32(view) : 0;
    if (create && size == 0 && mapped >= std::uint64_t(length) + 4) {
        // Ours, or one whose creator stopped before writing the size (callers hold the block's mutex).
        StoreLE32(view, length + 4);
        size = length + 4;
        created = true;
    }
    if (size < 4 || size > mapped || (create && size - 4 != length)) {
        ::UnmapViewOfFile(view);
        throw GSimpleException(kErrShMemSize);
    }
    return std::make_unique<PWin32SharedMemory>(mapping.Release(), view, size);
}

}  // namespace

std::unique_ptr<PSharedMemory> OpenSharedMemory(const std::string& nameSpace, const std::string& name) {
    bool created = false;
    return Open(nameSpace, name, false, 0, created, ObjectUsers::kUser);
}

std::unique_ptr<PSharedMemory> OpenOrCreateSharedMemory(const std::string& nameSpace, const std::string& name,
                                                        std::uint32_t length, bool& created, ObjectUsers users) {
    return Open(nameSpace, name, true, length, created, users);
}

bool SharedMemoryExists(const std::string& nameSpace, const std::string& name) {
    try {
        win32::Handle mapping(::OpenFileMappingW(FILE_MAP_READ, FALSE, ObjectName(nameSpace, name).c_str()));
        return mapping.Valid();
    } catch (const GException&) {
        return false;
    }
}

// Mappings end with their last handle: nothing holds a name apart from its openers.
void RemoveSharedMemory(const std::string&, const std::string&) noexcept {}

std::size_t SharedMemoryMaxIDSize() { return kMaxName - win32::IPCObjectPrefix().size(); }

void RemoveTestNamespaceObjects() noexcept {}

}  // namespace platform
