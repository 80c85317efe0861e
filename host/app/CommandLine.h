#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QStringList>

#include "host/Host.h"

// The layout-host command line: options performed in the order given, each from the event
// loop, so that options after a --menu that opens a modal dialog run while that dialog is
// open (options that act on a dialog) or wait until it closes (all others).
namespace host {

class CommandLine : public QObject {
public:
    struct Option {
        const char* name;
        int argumentCount;
        // Acts on the modal dialog open at that moment; other options wait until it has closed.
        bool actsOnDialog;
        const char* help;
        // False with a one-line reason ends the program with exit code 1.
        std::function<bool(CommandLine& line, const QStringList& arguments, QString* error)> run;
        // Prepares the host: while such options come first, they apply before the plug-ins load
        // and start (so a fault can meet a plug-in's startup).
        bool preparesHost = false;
    };
    // Every option this program knows; add a row to add one.
    static const std::vector<Option>& Table();

    // Checks the arguments against the table; false with the reason for bad usage.
    bool Parse(const QStringList& arguments, QString* error);
    // The value the options agree on before the host is made.
    bool Headless() const { return headless_; }
    QString PlugInFolder() const { return plugins_; }

    // Makes the host, runs the options from the event loop and answers the exit code.
    int Run(const QString& defaultPlugInFolder);

    Host& GetHost() { return *host_; }
    // Ends the program with `code` once the current step returns.
    void Fail(const QString& reason);
    void RequestQuit() { quit_ = true; }
    void RequestReferenceCheck() { checkReferences_ = true; }
    // Performs a menu item; options queued after it run inside the modal dialog it may open.
    bool PerformMenu(const QString& path, QString* error);
    // The modal dialog open now, waiting briefly for one to come up; null when none.
    static QWidget* ModalDialog();

private:
    struct Step {
        const Option* option;
        QStringList arguments;
    };
    void RunNext();
    void Finish();
    // Loads and starts the plug-ins once, before the first option that is not about the host's setup.
    void LoadPlugIns();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool headless_ = false;
    QString plugins_;
    bool plugInsGiven_ = false;
    bool plugInsLoaded_ = false;
    std::unique_ptr<Host> host_;
    int depth_ = 0;         // menu performs in progress (modal dialogs open)
    bool waiting_ = false;  // the next step waits for the dialog to close
    bool menuContinues_ = false;  // a menu perform has scheduled the next step itself
    bool finished_ = false;
    int retries_ = 0;  // waits of the next step for its dialog
    bool stopped_ = false;  // an option could not run: the rest are not carried out
    bool quit_ = false;
    bool checkReferences_ = false;
    int exitCode_ = 0;
};

}  // namespace host
