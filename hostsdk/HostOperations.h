#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMString.h"
#include "Session.h"

class ICommand;

// The host's free operations, as the plug-in calls them. They reach the running host
// through the runtime it installs (HostRuntime.h); without a host they answer null or failure.

// The running session; not referenced.
HOSTSDK_API ISession* GetExecutionContextSession();
// The session's object model; not referenced.
HOSTSDK_API IObjectModel* GetObjectModelInstance();
// A new object of `classID` as interface `iid`, referenced; null when the class is missing.
HOSTSDK_API IPMUnknown* CreateObject(IObjectModel* objectModel, ClassID classID, PMIID iid);

namespace UtilsBoss {
// The host's utility interface `iid`, referenced; null when the host lacks it.
HOSTSDK_API IPMUnknown* QueryUtils(PMIID iid);
}  // namespace UtilsBoss

// A utility held for one use and released after it.
template <class T>
class Utils {
public:
    Utils() : p_(static_cast<T*>(UtilsBoss::QueryUtils(T::kDefaultIID))) {}
    T* operator->() const { return p_.get(); }
    T* get() const { return p_.get(); }
    explicit operator bool() const { return bool(p_); }

private:
    InterfacePtr<T> p_;
};

namespace CmdUtils {
// A new command of the class, referenced; null when the host lacks it.
HOSTSDK_API ICommand* CreateCommand(ClassID commandClass);
// Runs the command now. 0 on success.
HOSTSDK_API ErrorCode ProcessCommand(ICommand* command);
}  // namespace CmdUtils

// The preference interface `iid` in the context, referenced; null when missing.
HOSTSDK_API IPMUnknown* QueryPreferences(PMIID iid, const IActiveContext* context);

namespace CAlert {
// An empty button: not shown.
inline const PMString kNullString;
// A modal alert with up to three buttons; blocks until dismissed and answers the button
// pressed, from 1.
HOSTSDK_API std::int32_t ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                        const PMString& button3, std::int32_t defaultButton, std::int32_t cancelButton);
}  // namespace CAlert

namespace ErrorUtils {
// The host's own words for why its last failed operation failed (a file that could not be
// written, a page range it could not read), for the user's message; empty when nothing
// failed since the last clear or the host gave no reason.
HOSTSDK_API PMString PMGetGlobalErrorString();
// Sets the global error; kSuccess clears it, before operations whose failure is to be told.
HOSTSDK_API void PMSetGlobalErrorCode(ErrorCode code);
}  // namespace ErrorUtils
