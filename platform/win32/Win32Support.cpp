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

std::wstring IPCObjectPrefix() {
    const std::string word = GetEnvironment("MRV_IPC_NAMESPACE");
    if (word.empty()) return std::wstring();
    for (char c : word) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
        if (!ok || word.size() > 64) throw GSimpleException(kErrShMemInit, "MRV_IPC_NAMESPACE is not a plain word");
    }
    return WideFromUtf8(word) + L".";
}

namespace {

struct UserSecurity {
    std::vector<unsigned char> user;  // TOKEN_USER with the SID after it
    std::vector<unsigned char> acl;
    SECURITY_DESCRIPTOR descriptor{};
    SECURITY_ATTRIBUTES attributes{};
    PSID sid = nullptr;
    DWORD others = 0;
    bool ok = false;

    // Without `othersRights`, the user alone; with them, authenticated users get those too.
    explicit UserSecurity(DWORD othersRights = 0) : others(othersRights) {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
        Handle closer(token);
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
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
        if (othersRights != 0 && !::CreateWellKnownSid(WinAuthenticatedUserSid, nullptr, others, &othersSize)) return;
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
    static UserSecurity security;
    return security;
}

}  // namespace

SECURITY_ATTRIBUTES* UserOnlySecurity() { return Security().ok ? &Security().attributes : nullptr; }

SECURITY_ATTRIBUTES* EveryUserSecurity(DWORD othersRights) {
    // Two kinds of object (mutexes and mappings), each with its own rights: a short list.
    static std::mutex lock;
    static std::vector<std::unique_ptr<UserSecurity>> made;
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& s : made) {
        if (s->others == othersRights) return s->ok ? &s->attributes : nullptr;
    }
    made.push_back(std::make_unique<UserSecurity>(othersRights));
    return made.back()->ok ? &made.back()->attributes : nullptr;
}

PSID CurrentUserSid() { return Security().sid; }

}  // namespace platform::win32
