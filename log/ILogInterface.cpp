/*
 * Dispatches log messages. The static Log hands each message first to the one global logger, which
 * the dispatcher owns, and then to every logger that registered itself at construction. Those are
 * kept in a set that is made on first use. Constructors and destructors keep that set current, and
 * a destructor also uninstalls its logger as the global one. ReceiveFoundationReports routes the
 * Qt-free layers' text reports into the same dispatch, and log_assert, log_debug and log_error are
 * shorthands for Log with a fixed severity.
 */
#include "log/ILogInterface.h"

#include <QSet>

#include <memory>
#include <utility>

#include "foundation/GLog.h"

namespace Morvale {

namespace {

ILogInterface* g_globalLogger = nullptr;

// A function-local static, so the set exists before the first logger registers, whatever the order
// of static initialisation.
QSet<ILogInterface*>& Registered() {
    static QSet<ILogInterface*> loggers;
    return loggers;
}

}  // namespace

ILogInterface::ILogInterface(bool registerSelf) : m_registered(registerSelf) {
    if (registerSelf) Registered().insert(this);
}

ILogInterface::~ILogInterface() {
    if (m_registered) Registered().remove(this);
    // A global logger deleted by someone else must not stay installed.
    if (g_globalLogger == this) g_globalLogger = nullptr;
}

void ILogInterface::Log(Severity severity, const QString& function, const QString& message) {
    if (g_globalLogger) g_globalLogger->LogMessage(severity, function, message);
    // A copy, so that a logger may register or unregister others while it logs.
    const QSet<ILogInterface*> loggers = Registered();
    for (ILogInterface* logger : loggers) logger->LogMessage(severity, function, message);
}

void ILogInterface::Log(const QString& function, const QString& message) {
    Log(kDefault, function, message);
}

void ILogInterface::InitializeGlobalLogger(ILogInterface* logger) {
    if (logger == g_globalLogger) return;
    // Uninstalled before it goes, so that its destructor does not find itself installed.
    const std::unique_ptr<ILogInterface> previous(std::exchange(g_globalLogger, logger));
}

void ILogInterface::FinalizeGlobalLogger() {
    // Deletes the global logger only after the pointer is cleared, so its destructor finds nothing
    // to uninstall.
    const std::unique_ptr<ILogInterface> previous(std::exchange(g_globalLogger, nullptr));
}

ILogInterface* ILogInterface::GetGlobalLogger() { return g_globalLogger; }

void ILogInterface::ReceiveFoundationReports() {
    GSetLogSink([](GLogLevel level, const std::string& text) {
        // GLog writes "where: what".
        const std::size_t colon = text.find(": ");
        // For example, "Parser: bad token" gives "Parser" as where and "bad token" as what; a text
        // without ": " gives an empty where and the whole text as what.
        const QString where = colon == std::string::npos ? QString() : QString::fromStdString(text.substr(0, colon));
        const QString what = QString::fromStdString(colon == std::string::npos ? text : text.substr(colon + 2));
        // The level's number is taken unchanged as the Severity.
        Log(Severity(static_cast<int>(level)), where, what);
    });
}

}  // namespace Morvale

void log_assert(const QString& function, const QString& message) {
    Morvale::ILogInterface::Log(Morvale::ILogInterface::kAssert, function, message);
}

void log_debug(const QString& function, const QString& message) {
    Morvale::ILogInterface::Log(Morvale::ILogInterface::kDebug, function, message);
}

void log_error(const QString& function, const QString& message) {
    Morvale::ILogInterface::Log(Morvale::ILogInterface::kError, function, message);
}
