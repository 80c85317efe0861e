#include "platform/win32/Win32Support.h"

#include <memory>
#include <mutex>
#include <vector>

#include "foundation/GException.h"
#include "platform/System.h"

namespace platform::win32 {

std::wstring WideFromUtf8(std::string_view utf8) {
    const std::u16string units = Utf8ToUtf16(utf8);
    return std::wstring(reinterpret_cast<const wchar_t*>(units.data()), units.size());
}

GString FromWide(const wchar_t* text, std::size_t length) {
    return GString(std::u16string(reinterpret_cast<const char16_t*>(text), length));
}

std::string Utf8FromWide(std::wstring_view text) {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring LongPath(const GString& native) {
    constexpr std::size_t kShortest = 260;
    std::wstring path = Wide(native);
    auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    // The classic limit does not apply under 260 units, so such a path goes back unchanged.
    if (path.size() < kShortest) return path;
    if (path.size() >= 4 && slash(path[0]) && slash(path[1]) && (path[2] == L'?' || path[2] == L'.') && slash(path[3])) {
        return path;  // already in a device form
    }
    std::wstring prefix;
    std::size_t rootEnd = 0;  // the root stays as it is: "C:\\" or "server\\share\\"
    // OR-ing 0x20 folds an upper-case drive letter to lower case, so both cases match.
    if (path.size() >= 3 && ((path[0] | 0x20) >= L'a' && (path[0] | 0x20) <= L'z') && path[1] == L':' && slash(path[2])) {
        prefix = L"\\\\?\\";
        rootEnd = 3;
    } else if (slash(path[0]) && slash(path[1]) && path.size() > 2 && !slash(path[2])) {
        prefix = L"\\\\?\\UNC\\";
        path.erase(0, 2);
        // server and share
        for (int part = 0; part < 2 && rootEnd < path.size(); ++part) {
            while (rootEnd < path.size() && !slash(path[rootEnd])) ++rootEnd;
            // Steps past the separator so the root keeps it.
            if (rootEnd < path.size()) ++rootEnd;
        }
    } else {
        return path;  // relative: the system adds the current folder, and no prefix helps
    }
    std::wstring root = path.substr(0, rootEnd);
    for (wchar_t& c : root) {
        if (c == L'/') c = L'\\';
    }
    // A UNC path that has only a server, or no separator after the share, still gets a closing
    // backslash before the parts are added.
    if (!root.empty() && root.back() != L'\\') root += L'\\';
    std::vector<std::wstring> parts;
    std::size_t at = rootEnd;
    // The <= keeps the segment after the last separator. Empty segments from doubled or trailing
    // separators are dropped, as is ".", and a ".." at the root is ignored. For C:/x/../y//z the
    // parts are y and z, giving \\?\C:\y\z.
    while (at <= path.size()) {
        std::size_t end = at;
        while (end < path.size() && !slash(path[end])) ++end;
        const std::wstring part = path.substr(at, end - at);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::wstring out = prefix + root;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? L"\\" : L"") + parts[i];
    return out;
}

std::wstring IPCObjectPrefix() {
    // The variable is read on each call, so a change to it is seen by names built later.
    const std::string word = GetEnvironment("MRV_IPC_NAMESPACE");
    if (word.empty()) return std::wstring();
    for (char c : word) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
        // Anything other than letters, digits, _, . and -, or a word longer than 64 characters,
        // throws rather than silently producing another name.
        if (!ok || word.size() > 64) throw GSimpleException(kErrShMemInit, "MRV_IPC_NAMESPACE is not a plain word");
    }
    return WideFromUtf8(word) + L".";
}

namespace {

// Holds the buffers a SECURITY_ATTRIBUTES points into: sid points into user, the ACL lives in acl,
// the descriptor refers to the ACL and attributes refer to the descriptor. An instance must
// therefore stay at its address for as long as the pointer it hands out is in use.
struct UserSecurity {
    std::vector<unsigned char> user;  // TOKEN_USER with the SID after it
    std::vector<unsigned char> acl;
    SECURITY_DESCRIPTOR descriptor{};
    SECURITY_ATTRIBUTES attributes{};
    PSID sid = nullptr;
    DWORD others = 0;
    // False when any step failed; in that case the attributes are not handed out.
    bool ok = false;

    // Without `othersRights`, the user alone; with them, authenticated users get those too.
    explicit UserSecurity(DWORD othersRights = 0) : others(othersRights) {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
        Handle closer(token);
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        // The first call only asks for the size; a size of zero means the token can't be read.
        if (size == 0) return;
        user.resize(size);
        if (!::GetTokenInformation(token, TokenUser, user.data(), size, &size)) return;
        sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
        if (!::IsValidSid(sid)) {
            sid = nullptr;
            return;
        }
        unsigned char others[SECURITY_MAX_SID_SIZE] = {};
        DWORD othersSize = sizeof others;
        // The authenticated-users SID is built only when other users get rights.
        if (othersRights != 0 && !::CreateWellKnownSid(WinAuthenticatedUserSid, nullptr, others, &othersSize)) return;
        // Reserves one ACE header, minus its SidStart DWORD, for each of two entries, plus the SID
        // lengths. With only one entry this leaves spare room.
        acl.resize(sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD)) + ::GetLengthSid(sid) +
                   (othersRights != 0 ? ::GetLengthSid(others) : 0));
        ACL* list = reinterpret_cast<ACL*>(acl.data());
        ok = ::InitializeAcl(list, static_cast<DWORD>(acl.size()), ACL_REVISION) &&
             ::AddAccessAllowedAce(list, ACL_REVISION, GENERIC_ALL, sid) &&
             (othersRights == 0 || ::AddAccessAllowedAce(list, ACL_REVISION, othersRights, others)) &&
             ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
             ::SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE);
        attributes.nLength = sizeof attributes;
        attributes.lpSecurityDescriptor = &descriptor;
        attributes.bInheritHandle = FALSE;
    }
};

UserSecurity& Security() {
    // Built once, on first use, with no rights for others.
    static UserSecurity security;
    return security;
}

}  // namespace

// Returning null lets the create calls fall back to default security.
SECURITY_ATTRIBUTES* UserOnlySecurity() { return Security().ok ? &Security().attributes : nullptr; }

SECURITY_ATTRIBUTES* EveryUserSecurity(DWORD othersRights) {
    // Two kinds of object (mutexes and mappings), each with its own rights: a short list.
    static std::mutex lock;
    static std::vector<std::unique_ptr<UserSecurity>> made;
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& s : made) {
        // A failed build is kept as well, so later calls for the same rights return null without
        // retrying.
        if (s->others == othersRights) return s->ok ? &s->attributes : nullptr;
    }
    // unique_ptr keeps each entry at its address when the vector grows, so pointers returned
    // earlier stay valid.
    made.push_back(std::make_unique<UserSecurity>(othersRights));
    return made.back()->ok ? &made.back()->attributes : nullptr;
}

// Set even when a later ACL step failed, as long as the token gave a valid SID.
PSID CurrentUserSid() { return Security().sid; }

}  // namespace platform::win32
