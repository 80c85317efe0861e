#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "hostsdk/PMTypes.h"
#include "host/sdk/Runtime.h"

// The page-layout host in-process: its documents and books, the SDK runtime that plug-ins
// reach, the plug-ins and the main window. Needs a QApplication. Constructing it installs the
// runtime for the free SDK operations; destroying it shuts the plug-ins down, reports every
// reference not released on stderr and uninstalls the runtime.
namespace host {

class MainWindow;
}  // namespace host
class QProgressDialog;
namespace host {
namespace sdk {
class PlugIns;
}

class Host {
public:
    struct Options {
        // Alerts answered with their default button, recorded and printed on stderr; no window shown.
        bool headless = true;
        // The folder of plug-in libraries; empty loads none.
        QString plugins;
        ClassID unitClass = kPointsUnit;
    };
    explicit Host(Options options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // "pt", "pc", "in", "cm", "mm" into a unit class; false for anything else.
    static bool ParseUnits(const QString& text, ClassID& unit);
    void SetUnits(ClassID unit);

    // Opens a document (.lhd) or book (.lhb); the last book opened is active. False with a
    // one-line reason; nothing is changed then.
    bool Open(const QString& path, QString* error);
    // A new document never saved; saving it writes NAME.lhd into the current folder.
    void NewDocument(const QString& name);
    // Marks the front document changed; false when none is open.
    bool ModifyFrontDocument(QString* error);
    // Selects chapters of the active book in the Book panel: "2,4", from 1; "" selects none.
    bool SelectChapters(const QString& list, QString* error);

    // Injected failures (names in host/sdk/Faults.h).
    bool AddFault(const QString& name, QString* error);
    void ClearFaults();

    // Loads the plug-ins of the folder given in the options and starts them. Reasons for
    // libraries refused.
    QStringList LoadPlugIns();

    enum class MenuResult { Performed, Missing, Disabled };
    // Performs a menu item by path such as "File/Export to Connector..." or
    // "Book/Export to Connector..." (the Book panel's menu), after a state update.
    // `beforePerform` runs just before an enabled item is performed (which may not return
    // until a modal dialog closes).
    MenuResult PerformMenu(const QString& path, const std::function<void()>& beforePerform = {});

    // The progress window's Cancel is clicked once `pages` pages of an export are written
    // (for scripts and tests; window mode only, where the window is shown).
    void CancelExportAfter(int pages) { cancelExportAfter_ = pages; }

    const std::vector<sdk::Alert>& Alerts() const;
    // Interfaces still referenced that should not be, each named with its identifier and object.
    std::vector<std::string> ReferenceLeaks() const;
    // Shuts the plug-ins down and lets go of their objects (once; the destructor does it too).
    void Shutdown();

    sdk::Runtime& GetRuntime() { return *runtime_; }
    MainWindow& Window() { return *window_; }

private:
    class AlertWatcher;
    Options options_;
    std::unique_ptr<sdk::Runtime> runtime_;
    std::unique_ptr<sdk::PlugIns> plugIns_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<AlertWatcher> watcher_;
    // Window mode: the modal progress window of the export under way, with Cancel.
    std::unique_ptr<QProgressDialog> progress_;
    int cancelExportAfter_ = -1;
    bool shutDown_ = false;
};

}  // namespace host
