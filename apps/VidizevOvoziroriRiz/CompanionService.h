#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "connector/GPPIPCManager.h"
#include "connector/PrinterJob.h"
#include "platform/Process.h"

// The companion's service on the bus: takes the jobs that arrive, starts the Connector each
// one names with the job's path as its one argument, and writes one journal line per job.
class CompanionService : public GPPIPCReceiver {
public:
    explicit CompanionService(GPathName journal);
    ~CompanionService() override;

    void Receive(std::uint32_t sender, std::uint32_t message, const GBuffer& payload) override;
    // Collects the Connectors that have ended.
    void ReapConnectors();

    static GPathName DefaultJournalPath();

private:
    struct Outcome {
        bool delivered = false;
        std::string detail;  // the reason of a refusal
        platform::ProcessId pid = 0;
        GPathName path;
    };
    Outcome Deliver(const PrinterJob& job);
    void Journal(std::uint32_t sender, std::uint32_t message, const PrinterJob& job, const Outcome& outcome);

    GPathName journal_;
    std::vector<platform::ProcessId> running_;
};
