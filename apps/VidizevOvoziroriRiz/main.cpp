// VidizevOvoziroriRiz: the companion application's stand-in.
//   VidizevOvoziroriRiz serve [--tick-ms MS]          take jobs from the bus and start their Connectors
//                                                      (woken by senders; a tick at least every second
//                                                      unless told otherwise)
//   VidizevOvoziroriRiz connector add|list|remove|set  keep the registry of Connectors
//   VidizevOvoziroriRiz send FILE --connector NAME     hand a file over as the plug-in does
#include <iostream>
#include <string>
#include <vector>

#include "CompanionService.h"
#include "ConnectorCommands.h"
#include "IdleLoop.h"
#include "StderrLog.h"
#include "Usage.h"
#include "connector/GPPIPCManager.h"
#include "connector/JobHandOff.h"
#include "foundation/GException.h"
#include "platform/File.h"
#include "platform/System.h"
#include "platform/Paths.h"

namespace {

constexpr int kBadUsage = 2;

const char kUsage[] =
    "usage: VidizevOvoziroriRiz serve [--tick-ms MS]\n"
    "       VidizevOvoziroriRiz connector add|list|remove|set ...\n"
    "       VidizevOvoziroriRiz send FILE --connector NAME\n";

const char kHelp[] =
    "usage: VidizevOvoziroriRiz serve [--tick-ms MS]\n"
    "       VidizevOvoziroriRiz connector add NAME --pdf-settings TEXT --joboptions FILE\n"
    "           [--plugin-settings FILE] [--application PATH] [--cache-number N]\n"
    "           [--virtual] [--inactive] [--not-plugin]\n"
    "       VidizevOvoziroriRiz connector list [--offered]\n"
    "       VidizevOvoziroriRiz connector remove NAME\n"
    "       VidizevOvoziroriRiz connector set NAME KEY VALUE\n"
    "       VidizevOvoziroriRiz send FILE --connector NAME\n"
    "The companion application's stand-in.\n"
    "  serve      takes jobs from the message bus and starts their Connectors, until SIGINT or SIGTERM\n"
    "  connector  keeps the registry of Connectors (add prints the new record's key)\n"
    "  send       hands a file or package folder over as the plug-in does\n"
    "Exit codes: 0 done, 1 no such Connector or a job not taken, 2 bad usage or a failure.\n";

int Usage(const std::string& reason) { return tools::UsageError("VidizevOvoziroriRiz", reason, kUsage); }

// Starts the messaging layer for the life of a command.
class BusSession {
public:
    BusSession() { StartIPCLayer(); }
    ~BusSession() { EndIPCLayer(); }
    BusSession(const BusSession&) = delete;
    BusSession& operator=(const BusSession&) = delete;
};

// Senders wake the companion; the tick only reaches those that don't (older peers), well
// within their 3.3 s wait, and lets an idle companion sleep.
constexpr long long kDefaultTickMs = 1000;

int Serve(const std::vector<std::string>& args) {
    long long tickMs = kDefaultTickMs;
    if (!args.empty() && !(args.size() == 2 && args[0] == "--tick-ms" && ParseNumber(args[1], 1, 60000, tickMs))) {
        return Usage("'serve' takes only --tick-ms MS, MS from 1 to 60000");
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
    RunIdleLoop(
        static_cast<int>(tickMs),
        [&] {
            service.ReapConnectors();
            return false;
        },
        [&](int ms) { manager.WaitForMessages(ms); });
    // Also on SIGINT and SIGTERM: the jobs still queued were promised to their senders.
    manager.Leave();
    manager.UnSubscribe(JobHandOff::kJobMessage, &service);
    manager.UnSubscribe(JobHandOff::kNoticeMessage, &service);
    return 0;
}

int Send(const std::vector<std::string>& args) {
    if (args.size() != 3 || args[1] != "--connector" || args[0].empty() || args[2].empty())
        return Usage("'send' takes FILE --connector NAME");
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
    if (tools::AsksForHelp(args)) return tools::Help(kHelp);
    if (args.empty()) return Usage("no command given");
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        if (args[0] == "serve") return Serve(rest);
        if (args[0] == "connector") return RunConnectorCommand(rest);
        if (args[0] == "send") return Send(rest);
        return Usage("unknown command '" + args[0] + "'");
    } catch (const std::exception& e) {
        std::cerr << "VidizevOvoziroriRiz: " << e.what() << "\n";
        return kBadUsage;
    }
}
