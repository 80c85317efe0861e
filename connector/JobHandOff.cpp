#include "JobHandOff.h"

#include <algorithm>

#include "GPPIPCManager.h"
#include "foundation/GLog.h"
#include "platform/Paths.h"
#include "platform/ProcessInfo.h"
#include "platform/System.h"

namespace JobHandOff {

GString CompanionExecutableName() {
    return GString::FromAscii(std::string("VidizevOvoziroriRiz") + platform::kExecutableSuffix);
}

GString UserName() {
    GString name = platform::LogonName();
    for (const char* variable : {"LOGNAME", "USER"}) {
        if (name.IsEmpty()) name = GString::FromUtf8(platform::GetEnvironment(variable));
    }
    return name.IsEmpty() ? platform::CurrentUserIdText() : name;
}

PrinterJob MakeJob(const GString& connectorName, const GPathName& path) {
    static const GString port = GString::FromAscii(std::to_string(10987));
    PrinterJob job;
    job.UserName = UserName();
    job.JobPath = path;
    job.PrinterName = connectorName;
    job.PortName = port;
    job.CopyCount = 1;
    return job;
}

bool PostJob(const PrinterJob& job) {
    // A companion refuses it: it must not count as handed over.
    if (!job.IsValid()) return false;
    bool sent = false;
    try {
        GPPIPCManager* bus = GPPIPCManager::GetInstance();
        if (!bus) return false;
        GProcessInfo& processes = GProcessInfo::GetInstance();
        std::vector<platform::ProcessId> companions = processes.GetProcessesByName(CompanionExecutableName());
        companions.erase(std::remove(companions.begin(), companions.end(), processes.GetCurrentProcessId()),
                         companions.end());
        const GBuffer payload = job.ToPayload();
        for (const platform::ProcessId pid : companions) {
            if (bus->GetProcessState(pid) != GPPIPCManager::kReachable) continue;
            // Only a job taken from the queue counts: one left there (the wait ran out, or the
            // queue was full) may never be handled.
            if (bus->Send(pid, kJobMessage, payload)) sent = true;
        }
    } catch (const std::exception& e) {
        // Whatever went out before the failure stands.
        GLog(GLogLevel::kError, "JobHandOff::PostJob", "the round ended early: " + GDescribe(e));
    } catch (...) {
        GLog(GLogLevel::kError, "JobHandOff::PostJob", "the round ended early on an unknown failure");
    }
    return sent;
}

bool HandOff(const GString& connectorName, const GPathName& path) { return PostJob(MakeJob(connectorName, path)); }

}  // namespace JobHandOff
