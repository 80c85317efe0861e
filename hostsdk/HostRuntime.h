#pragma once

#include <cstdint>

#include "HostOperations.h"
#include "UIDList.h"

// What a host provides behind the free operations. The host installs one at start and
// removes it (null) before it ends; only the host includes this header.
class IHostRuntime {
public:
    virtual ISession* GetSession() = 0;
    virtual IPMUnknown* QueryUtils(PMIID iid) = 0;
    virtual ICommand* CreateCommand(ClassID commandClass) = 0;
    virtual ErrorCode ProcessCommand(ICommand* command) = 0;
    virtual IPMUnknown* QueryPreferences(PMIID iid, const IActiveContext* context) = 0;
    virtual IDataBase* GetDataBase(const IPMUnknown* object) = 0;
    virtual std::int32_t ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                                    const PMString& button3, std::int32_t defaultButton,
                                    std::int32_t cancelButton) = 0;
    // The reason of the last failure, and forgetting it.
    virtual PMString GetLastErrorText() = 0;
    virtual void ClearLastError() = 0;

protected:
    virtual ~IHostRuntime() = default;
};

HOSTSDK_API void SetHostRuntime(IHostRuntime* runtime);
