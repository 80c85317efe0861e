// VidizevOvoziroriRiz: the companion application's stand-in.
//   VidizevOvoziroriRiz serve [--tick-ms MS]          take jobs from the bus and start their Connectors
//                                                      (a tick every 20 ms unless told otherwise)
//   VidizevOvoziroriRiz connector add|list|remove|set  keep the registry of Connectors
//   VidizevOvoziroriRiz send FILE --connector NAME     hand a file over as the plug-in does
#include <iostream>
#include <string>
#include <vector>

#include "CompanionService.h"
#include "ConnectorCommands.h"
#include "IdleLoop.h"
#include "StderrLog.h"
#include "connector/GPPIPCManager.h"
#include "connector/JobHandOff.h"
#include "foundation/GException.h"
#include "platform/File.h"
#include "platform/System.h"
#include "platform/Paths.h"

namespace {

constexpr int kBadUsage = 2;

int Usage() {
    std::cerr << "usage: VidizevOvoziroriRiz serve [--tick-ms MS]\n"
                 "       VidizevOvoziroriRiz connector add|list|remove|set ...\n"
                 "       VidizevOvoziroriRiz send FILE --connector NAME\n";
    return kBadUsage;
}

// Starts the messaging layer for the life of a command.
class BusSession {
public:
    BusSession() { StartIPCLayer(); }
    ~BusSession() { EndIPCLayer(); }
    BusSession(const BusSession&) = delete;
    BusSession& operator=(const BusSession&) = delete;
};

// Short enough that a job is taken within a few hundredths of a second of its arrival,
// long enough that an idle companion costs next to nothing.
constexpr long long kDefaultTickMs = 20;

int Serve(const std::vector<std::string>& args) {
    long long tickMs = kDefaultTickMs;
    if (!args.empty() && !(args.size() == 2 && args[0] == "--tick-ms" && ParseNumber(args[1], 1, 60000, tickMs))) {
        return Usage();
    }
    const GPathName journal = CompanionService::DefaultJournalPath();
    platform::CreateFolder(journal.Parent(), true);
    // What the bus recovers from goes with the service's own lines; `send` keeps to the one
    // line a user is meant to read.
    LogToStderr("VidizevOvoziroriRiz");
    BusSession bus;
    CompanionService service(journal);
    GPPIPCManager& manager = *GPPIPCManager::GetInstance();
    manager.Subscribe(JobHandOff::kJobMessage, &service);
    manager.Subscribe(JobHandOff::kNoticeMessage, &service);
    std::cerr << "VidizevOvoziroriRiz: serving as process " << platform::CurrentProcessId() << ", journal "
              << journal.ToUtf8() << "\n";
    RunIdleLoop(static_cast<int>(tickMs), [&] {
        service.ReapConnectors();
        return false;
    });
    // Also on SIGINT and SIGTERM: the jobs still queued were promised to their senders.
    manager.Leave();
    manager.UnSubscribe(JobHandOff::kJobMessage, &service);
    manager.UnSubscribe(JobHandOff::kNoticeMessage, &service);
    return 0;
}

int Send(const std::vector<std::string>& args) {
    if (args.size() != 3 || args[1] != "--connector" || args[0].empty() || args[2].empty()) return Usage();
    GPathName file = GPathName::FromUtf8(args[0]);
    if (platform::RootLength(file.GetNativeString()) == 0) file = platform::GetCurrentFolder().Child(GString::FromUtf8(args[0]));
    if (!platform::FileExists(file)) {
        std::cerr << "VidizevOvoziroriRiz: no file or folder at " << file.ToUtf8() << "\n";
        return kBadUsage;
    }
    BusSession bus;
    if (JobHandOff::HandOff(GString::FromUtf8(args[2]), file)) return 0;
    std::cerr << "Unable to automatically launch Connector. Launch the Connector manually and try again.\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    if (args.empty()) return Usage();
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        if (args[0] == "serve") return Serve(rest);
        if (args[0] == "connector") return RunConnectorCommand(rest);
        if (args[0] == "send") return Send(rest);
        return Usage();
    } catch (const std::exception& e) {
        std::cerr << "VidizevOvoziroriRiz: " << e.what() << "\n";
        return kBadUsage;
    }
}
