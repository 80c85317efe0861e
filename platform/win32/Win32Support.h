#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "foundation/GPathName.h"
#include "foundation/GString.h"

namespace platform::win32 {

// UTF-16 text as the wide-character calls take it (wchar_t is 16 bits here).
inline const wchar_t* W(const GString& text) { return reinterpret_cast<const wchar_t*>(text.Units().c_str()); }
inline std::wstring Wide(const GString& text) { return std::wstring(W(text), text.Length()); }
std::wstring WideFromUtf8(std::string_view utf8);
GString FromWide(const wchar_t* text, std::size_t length);
inline GString FromWide(const std::wstring& text) { return FromWide(text.data(), text.size()); }
std::string Utf8FromWide(std::wstring_view text);

// The form of a native path the file calls take: an absolute path over 259 units gets the
// long-path prefix (\\?\ or, for a UNC path, \\?\UNC\), with its separators, "." and
// ".." resolved first, since the system does not resolve them after that prefix. Other paths
// are unchanged.
std::wstring LongPath(const GString& native);
inline std::wstring SystemPath(const GPathName& path) { return LongPath(path.GetNativeString()); }

// Closes a handle on every path out of a scope.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Reset(); }
    HANDLE Get() const { return h_; }
    bool Valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    HANDLE Release() { HANDLE h = h_; h_ = nullptr; return h; }
    void Reset(HANDLE h = nullptr) {
        if (Valid()) ::CloseHandle(h_);
        h_ = h;
    }

private:
    HANDLE h_ = nullptr;
};

// Named objects are called <namespace><prefix><name>. The prefix is empty; the test-only
// MRV_IPC_NAMESPACE makes it "<word>." so that tests never meet a real bus.
std::wstring IPCObjectPrefix();

// Security attributes for named objects and private files: full access for the current user
// (by the user's SID, so the same user's processes in other sessions get in too), nobody
// else. Null, and so the default security, when the process token can't be read.
SECURITY_ATTRIBUTES* UserOnlySecurity();

// Security attributes for objects under machine-wide names: full control for the current
// user, `othersRights` for every authenticated user. Null when the process token can't be read.
SECURITY_ATTRIBUTES* EveryUserSecurity(DWORD othersRights);

// The current user's SID (points into a process-wide buffer), or null.
PSID CurrentUserSid();

}  // namespace platform::win32
