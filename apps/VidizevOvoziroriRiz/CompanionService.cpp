/*
 * Handles what arrives on the bus for the companion. Receive turns a job message's payload into a
 * PrinterJob. Deliver checks the job and starts the Connector application that the registry holds
 * for it. Journal then appends one JSON line for every message, whether the job was delivered or
 * refused, or the message was a notice. The ids of processes that Deliver starts go into running_,
 * and ReapConnectors drops those that have ended; the destructor reaps once more.
 */
#include "CompanionService.h"

#include <fstream>
#include <iostream>

#include "JobPathText.h"
#include "Json.h"
#include "connector/ConnectorRegistry.h"
#include "connector/JobHandOff.h"
#include "foundation/GDateTime.h"
#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/Paths.h"

namespace {

// Writes the fields exactly as GDateTime gives them, in ISO 8601 form with a trailing Z; no
// time-zone conversion happens here. A four-digit year gives 20 characters, which fit in the
// 32-byte buffer.
std::string IsoTime(const GDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(),
                  t.Second());
    return text;
}

// A control character (C0, DEL or C1): a NUL cuts a path short where the system takes it,
// so that it names another file; none belongs in a path that a job or the registry gives.
bool HasControlCharacter(const GString& text) {
    for (const char16_t c : text.Units()) {
        // Works on UTF-16 units: below 0x20 is C0 (NUL included), 0x7F is DEL and 0x80–0x9F is C1.
        // Surrogate units lie far above this range and pass.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    }
    return false;
}

}  // namespace

CompanionService::CompanionService(GPathName journal) : journal_(std::move(journal)) {}

// Reaps one more time on the way out; ReapConnectors does not keep waiting for Connectors still
// running.
CompanionService::~CompanionService() { ReapConnectors(); }

GPathName CompanionService::DefaultJournalPath() {
    return GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath).Child("Razuvad Edirovedi").Child("JobJournal.jsonl");
}

// Only a job message has its payload parsed. Any other subscribed message is journaled with an
// empty PrinterJob and the detail "notice". Every message reaches Journal exactly once.
void CompanionService::Receive(std::uint32_t sender, std::uint32_t message, const GBuffer& payload) {
    PrinterJob job;
    Outcome outcome;
    if (message == JobHandOff::kJobMessage) {
        job = PrinterJob::FromPayload(payload);
        outcome = Deliver(job);
    } else {
        outcome.detail = "notice";
    }
    Journal(sender, message, job, outcome);
}

CompanionService::Outcome CompanionService::Deliver(const PrinterJob& job) {
    Outcome outcome;
    // Records the reason, reports it on stderr and returns a copy of outcome. A path already
    // stored in outcome stays there, but the journal writes a path only for delivered jobs.
    auto refuse = [&](std::string reason) {
        outcome.detail = std::move(reason);
        std::cerr << "VidizevOvoziroriRiz: job refused: " << outcome.detail << "\n";
        return outcome;
    };
    if (!job.IsValid()) return refuse("not a valid job");
    if (HasControlCharacter(job.JobPath.GetNativeString())) return refuse("the path holds control characters");
    const std::optional<GPathName> path = PathOfJobText(job.JobPath.GetNativeString());
    if (!path) return refuse("not a path or package URL");
    outcome.path = *path;
    if (HasControlCharacter(path->GetNativeString())) return refuse("the path holds control characters");
    // A root length of 0 means a relative path, which would resolve against this process's current
    // folder, so it is refused.
    if (platform::RootLength(path->GetNativeString()) == 0) return refuse("the path is not absolute");
    if (!platform::FileExists(*path)) return refuse("no file or folder at the path");

    ConnectorRecord record;
    try {
        // A missing record and a registry that throws both become refusals, so a bad registry
        // never escapes Receive.
        if (!ConnectorRegistry().GetRecord(job.PrinterName, record)) return refuse("unknown Connector");
    } catch (const GException& e) {
        return refuse(std::string("the registry can't be read: ") + e.what());
    }
    if (HasControlCharacter(record.ApplicationPath.GetNativeString())) {
        return refuse("the Connector's application path holds control characters");
    }
    if (record.ApplicationPath.IsEmpty() || !platform::FileExists(record.ApplicationPath)) {
        return refuse("the Connector's application is missing");
    }
    // The registered program, never one a job names; the job's path is only its argument.
    const std::vector<std::pair<std::string, std::string>> environment = {
        {"MORVALE_CONNECTOR_NAME", job.PrinterName.ToUtf8()},
        {"MORVALE_JOB_USER", job.UserName.ToUtf8()},
        {"MORVALE_JOB_PORT", job.PortName.ToUtf8()},
        {"MORVALE_JOB_COPIES", std::to_string(job.CopyCount)},
        {"MORVALE_JOB_PRINTER_ID", job.PrinterID.ToUtf8()},
    };
    try {
        // The argument list holds one entry, the resolved path in UTF-8. If the start throws, the
        // job is refused and no pid is recorded.
        outcome.pid = platform::StartProcess(record.ApplicationPath, {path->ToUtf8()}, environment);
    } catch (const GException& e) {
        return refuse(std::string("the Connector could not be started: ") + e.what());
    }
    // Only processes that actually started are tracked for ReapConnectors.
    running_.push_back(outcome.pid);
    outcome.delivered = true;
    return outcome;
}

void CompanionService::Journal(std::uint32_t sender, std::uint32_t message, const PrinterJob& job,
                               const Outcome& outcome) {
    // Every string value goes through JsonString and every number is written in decimal. "jobPath"
    // is the text as received, while "path" is the resolved path. An example line:
    // {"time":"…","sender":7,"message":…,"connector":"A","jobPath":"file:…","user":"u","outcome":"delivered","path":"/p","pid":123}.
    std::string line = "{\"time\":" + JsonString(IsoTime(GDateTime::Now())) + ",\"sender\":" + std::to_string(sender) +
                       ",\"message\":" + std::to_string(message);
    if (message == JobHandOff::kJobMessage) {
        line += ",\"connector\":" + JsonString(job.PrinterName.ToUtf8()) +
                ",\"jobPath\":" + JsonString(job.JobPath.ToUtf8()) + ",\"user\":" + JsonString(job.UserName.ToUtf8());
        if (outcome.delivered) {
            line += ",\"outcome\":\"delivered\",\"path\":" + JsonString(outcome.path.ToUtf8()) +
                    ",\"pid\":" + std::to_string(outcome.pid);
        } else {
            line += ",\"outcome\":\"refused\",\"reason\":" + JsonString(outcome.detail);
        }
    } else {
        line += ",\"outcome\":\"notice\"";
    }
    // The file is opened for each message in append mode, and in binary so that "\n" is never
    // translated. A failed open or write is only reported on stderr; it does not change the job's
    // outcome.
    std::ofstream out(journal_.ToUtf8(), std::ios::app | std::ios::binary);
    out << line << "}\n";
    if (!out) std::cerr << "VidizevOvoziroriRiz: can't write the journal " << journal_.ToUtf8() << "\n";
}

void CompanionService::ReapConnectors() {
    for (auto it = running_.begin(); it != running_.end();) {
        // An answer of -1 from WaitProcess keeps the entry, and any other answer erases it. erase
        // returns the next iterator, so the loop advances in both cases.
        it = platform::WaitProcess(*it, 0) == -1 ? std::next(it) : running_.erase(it);
    }
}
