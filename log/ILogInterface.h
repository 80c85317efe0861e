#pragma once

#include <QString>

namespace Morvale {

// A logger. The dispatcher hands every message to the global logger (owned by the
// dispatcher) and to every logger that registered itself at construction.
class ILogInterface {
public:
    enum Severity : int {
        kAssert = -2,  // an unexpected failure
        kDebug = -1,   // a trace message
        kDefault = 1,  // the two-argument Log
        kWarning = 2,  // a failure the Qt-free layers recovered from (foundation/GLog.h)
        kError = 3,
    };

    explicit ILogInterface(bool registerSelf);
    virtual ~ILogInterface();

    ILogInterface(const ILogInterface&) = delete;
    ILogInterface& operator=(const ILogInterface&) = delete;

    virtual void LogMessage(Severity severity, const QString& function, const QString& message) = 0;

    static void Log(Severity severity, const QString& function, const QString& message);
    static void Log(const QString& function, const QString& message);

    // Takes ownership; the previous global logger is deleted (unless it is the same one).
    static void InitializeGlobalLogger(ILogInterface* logger);
    static void FinalizeGlobalLogger();
    static ILogInterface* GetGlobalLogger();

    // Makes the reports of the Qt-free layers (foundation/GLog.h) reach the loggers, with
    // their "where" as the function name and their level as the severity. Replaces the sink
    // installed there before.
    static void ReceiveFoundationReports();

private:
    bool m_registered;
};

}  // namespace Morvale

void log_assert(const QString& function, const QString& message);
void log_debug(const QString& function, const QString& message);
void log_error(const QString& function, const QString& message);
