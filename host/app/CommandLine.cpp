/*
 * Turns command-line options into steps and runs them one at a time from the Qt event loop against
 * a Host. Parse matches each argument to the option table and takes its values. It records
 * --headless and --plugins at once and checks --fail names at once, because the host is built from
 * them before any step runs. Run builds the host, enters the event loop and settles the exit code.
 * RunNext runs one step per timer tick and loads plug-ins before the first step that does not
 * prepare the host. When a menu step opens a modal dialog, the following steps run inside that
 * dialog's loop, coordinated through depth_, waiting_, menuContinues_ and retries_.
 */
#include "CommandLine.h"

#include <cstdio>
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include "host/sdk/Faults.h"
#include "host/ui/DialogDriver.h"
#include "host/ui/MainWindow.h"

namespace host {
namespace {

// Runs `drive` on the modal dialog open now.
bool Drive(const std::function<bool(DialogDriver&, QString*)>& drive, QString* error) {
    // ModalDialog waits up to two seconds for a dialog to appear before this gives up.
    QWidget* dialog = CommandLine::ModalDialog();
    if (!dialog) {
        *error = QStringLiteral("no dialog is open");
        return false;
    }
    DialogDriver driver(dialog);
    return drive(driver, error);
}

}  // namespace

const std::vector<CommandLine::Option>& CommandLine::Table() {
    // Each entry has a name, a count of values, whether it acts on the open dialog, help text and
    // an action. A trailing true marks options that prepare the host and so may run before
    // plug-ins load.
    static const std::vector<Option> table = {
        {"--headless", 0, false, "no window; alerts answered with their default button and printed on stderr",
         [](CommandLine&, const QStringList&, QString*) { return true; }, true},
        {"--plugins", 1, false, "DIR: the folder of plug-in libraries (default: plugins/ beside the program)",
         [](CommandLine&, const QStringList&, QString*) { return true; }, true},
        {"--units", 1, false, "pt|pc|in|cm|mm: the measurement unit",
         [](CommandLine& line, const QStringList& a, QString* error) {
             ClassID unit = kPointsUnit;
             // The unit is checked when the step runs, not in Parse, so a bad unit fails in its
             // place among the steps.
             if (!Host::ParseUnits(a[0], unit)) {
                 *error = QStringLiteral("unknown unit '%1'").arg(a[0]);
                 return false;
             }
             line.GetHost().SetUnits(unit);
             return true;
         }, true},
        {"--open", 1, false, "FILE: opens a document (.lhd) or a book (.lhb, made active)",
         [](CommandLine& line, const QStringList& a, QString* error) { return line.GetHost().Open(a[0], error); }},
        {"--new", 1, false, "NAME: a new document never saved (saving writes NAME.lhd here)",
         [](CommandLine& line, const QStringList& a, QString*) {
             line.GetHost().NewDocument(a[0]);
             return true;
         }},
        {"--modify", 0, false, "marks the front document changed",
         [](CommandLine& line, const QStringList&, QString* error) {
             return line.GetHost().ModifyFrontDocument(error);
         }},
        {"--select-chapters", 1, false, "LIST: selects chapters of the active book in the Book panel, such as 2,4",
         [](CommandLine& line, const QStringList& a, QString* error) {
             return line.GetHost().SelectChapters(a[0], error);
         }},
        {"--fail", 1, false, "WHAT: injects a failure (class:ID, iface:ID, process:ID, save, open, ...)",
         [](CommandLine& line, const QStringList& a, QString* error) { return line.GetHost().AddFault(a[0], error); },
         true},
        {"--cancel-export-after", 1, false, "N: clicks Cancel in the export's progress window once N pages are written "
                                            "(window mode)",
         [](CommandLine& line, const QStringList& a, QString* error) {
             bool ok = false;
             // toInt rejects anything but a number, and negatives are refused. Zero is allowed and
             // cancels at the first progress report.
             const int pages = a[0].toInt(&ok);
             if (!ok || pages < 0) {
                 *error = QStringLiteral("--cancel-export-after takes a number of pages, not '%1'").arg(a[0]);
                 return false;
             }
             line.GetHost().CancelExportAfter(pages);
             return true;
         }},
        {"--menu", 1, false, "PATH: performs a menu item, such as \"File/Export to Connector...\"",
         [](CommandLine& line, const QStringList& a, QString* error) { return line.PerformMenu(a[0], error); }},
        {"--choose", 1, true, "TEXT: chooses the PDF settings entry with that text in the open dialog",
         [](CommandLine&, const QStringList& a, QString* e) { return Drive([&](DialogDriver& d, QString* r) { return d.Choose(a[0], r); }, e); }},
        {"--range", 1, true, "TEXT: checks \"Range:\" and types TEXT key by key",
         [](CommandLine&, const QStringList& a, QString* e) { return Drive([&](DialogDriver& d, QString* r) { return d.Range(a[0], r); }, e); }},
        {"--all-pages", 0, true, "checks \"All\" pages",
         [](CommandLine&, const QStringList&, QString* e) { return Drive([](DialogDriver& d, QString* r) { return d.AllPages(r); }, e); }},
        {"--package", 1, true, "on|off: \"Include File Package\"",
         [](CommandLine&, const QStringList& a, QString* e) { return Drive([&](DialogDriver& d, QString* r) { return d.Package(a[0], r); }, e); }},
        {"--option", 1, true, "NAME=VALUE: an adjustment under Options (bleed, bleed-amount, use-document-bleed, slug, "
                              "spreads, all-marks, crop, bleed-marks, registration, color-bars, page-info =on|off; "
                              "weight=0.125|0.25|0.50; bleed-amount and offset in points)",
         [](CommandLine&, const QStringList& a, QString* e) { return Drive([&](DialogDriver& d, QString* r) { return d.Option(a[0], r); }, e); }},
        {"--hold-alt", 0, true, "presses and holds the Alt key in the open dialog",
         [](CommandLine&, const QStringList&, QString* e) {
             // SetAlt cannot fail, but going through Drive still makes "no dialog open" an error.
             return Drive([](DialogDriver& d, QString*) {
                 d.SetAlt(true);
                 return true;
             }, e);
         }},
        {"--release-alt", 0, true, "releases the Alt key",
         [](CommandLine&, const QStringList&, QString* e) {
             return Drive([](DialogDriver& d, QString*) {
                 d.SetAlt(false);
                 return true;
             }, e);
         }},
        {"--screenshot", 1, true, "FILE: a PNG of the open dialog as it is, or of the host's window when none is open",
         [](CommandLine& line, const QStringList& a, QString* e) {
             QWidget* dialog = CommandLine::ModalDialog();
             // The fallback to the host's window comes only after ModalDialog has waited its two
             // seconds.
             return DialogDriver(dialog ? dialog : &line.GetHost().Window()).Screenshot(a[0], e);
         }},
        {"--accept", 0, true, "accepts the modal dialog open now (clicks OK, or Remove while Alt is held)",
         [](CommandLine&, const QStringList&, QString* e) {
             return Drive([](DialogDriver& d, QString* r) { return d.Close(true, r); }, e);
         }},
        {"--cancel", 0, true, "cancels the modal dialog open now",
         [](CommandLine&, const QStringList&, QString* e) {
             return Drive([](DialogDriver& d, QString* r) { return d.Close(false, r); }, e);
         }},
        {"--check-references", 0, false, "exit code 3 when an interface is still referenced at the end",
         [](CommandLine& line, const QStringList&, QString*) {
             // The check itself happens in Run, after Shutdown.
             line.RequestReferenceCheck();
             return true;
         }, true},
        {"--quit", 0, false, "ends the program when the options are done",
         [](CommandLine& line, const QStringList&, QString*) {
             // With quit_ set, Finish ends the loop in window mode too.
             line.RequestQuit();
             return true;
         }},
    };
    return table;
}

bool CommandLine::Parse(const QStringList& arguments, QString* error) {
    for (int i = 0; i < arguments.size(); ++i) {
        const Option* option = nullptr;
        for (const Option& o : Table())
            if (arguments[i] == QLatin1String(o.name)) option = &o;
        if (!option) {
            *error = QStringLiteral("unknown option '%1'").arg(arguments[i]);
            return false;
        }
        // The option needs its values inside the list. For example, ["--open"] gives 0 + 1 >= 1,
        // so it fails with "needs a value".
        if (i + option->argumentCount >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(arguments[i]);
            return false;
        }
        const QStringList values = arguments.mid(i + 1, option->argumentCount);
        i += option->argumentCount;
        // Headless and plug-in folder must be known before Run builds the host, so they are taken
        // here. Their steps do nothing later.
        if (option->name == QLatin1String("--headless")) headless_ = true;
        if (option->name == QLatin1String("--plugins")) {
            plugins_ = values[0];
            plugInsGiven_ = true;
        }
        if (option->name == QLatin1String("--fail")) {
            // A throwaway Faults checks the name so that a bad --fail stops everything before any
            // step runs. The step adds it to the real runtime later.
            sdk::Faults check;
            std::string reason;
            if (!check.Add(values[0].toStdString(), &reason)) {
                *error = QString::fromStdString(reason);
                return false;
            }
        }
        steps_.push_back({option, values});
    }
    return true;
}

int CommandLine::Run(const QString& defaultPlugInFolder) {
    Host::Options options;
    options.headless = headless_;
    // An empty --plugins value still overrides the default folder, because plugInsGiven_ decides.
    options.plugins = plugInsGiven_ ? plugins_ : defaultPlugInFolder;
    host_ = std::make_unique<Host>(options);
    if (!headless_) host_->Window().show();
    // Without a window, an answered message box would be the last window closed, ending
    // the program with the options after it never run.
    else qApp->setQuitOnLastWindowClosed(false);
    // The first step runs only once the loop is running, so a dialog opened by a menu step finds a
    // live loop.
    QTimer::singleShot(0, this, &CommandLine::RunNext);
    int code = qApp->exec();
    if (finished_) code = exitCode_;
    // The loop can end otherwise, for example when a person closes the last window, with steps
    // still unrun.
    if (!finished_ && !stopped_ && next_ < steps_.size()) {
        std::fprintf(stderr, "layout-host: the program ended before %s could run\n", steps_[next_].option->name);
        code = 1;
    }
    // A script must be able to tell that something needed a person's answer.
    if (headless_ && code == 0 && !host_->Alerts().empty()) code = 1;
    // Shutdown comes before the leak check so plug-in releases count. The reset then prints the
    // leaks, and 3 overrides any other code.
    host_->Shutdown();
    const bool leaked = checkReferences_ && !host_->ReferenceLeaks().empty();
    host_.reset();  // names every leak on stderr
    return leaked ? 3 : code;
}

void CommandLine::LoadPlugIns() {
    // Plug-ins load at most once, however many steps reach this.
    if (plugInsLoaded_) return;
    plugInsLoaded_ = true;
    for (const QString& problem : host_->LoadPlugIns())
        std::fprintf(stderr, "layout-host: plug-in not loaded: %s\n", problem.toUtf8().constData());
}

void CommandLine::RunNext() {
    if (finished_) return;
    // Loading waits until the first step that is not host preparation, or until the end. For
    // example, with "--units cm --open a.lhd", units apply first and plug-ins load just before
    // --open.
    if (next_ >= steps_.size() || !steps_[next_].option->preparesHost) LoadPlugIns();
    if (next_ >= steps_.size() || stopped_) {
        // depth_ > 0 means a menu item is still inside its trigger, which usually means its modal
        // dialog is open.
        if (depth_ > 0) {
            if (!headless_) return;  // a person finishes the dialog
            // Nobody could ever close it: say so and close it rather than wait for ever.
            QWidget* dialog = QApplication::activeModalWidget();
            exitCode_ = 1;
            std::fprintf(stderr, "layout-host: the options ended with a modal dialog open\n");
            // waiting_ makes PerformMenu schedule RunNext once the dialog has closed. With depth_
            // back at 0, that call reaches Finish.
            if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
            waiting_ = true;
            return;
        }
        Finish();
        return;
    }
    const Step& step = steps_[next_];
    // A message box that a dialog shows on its way up is answered by the alert watcher; the
    // options after it are for the dialog, whose own loop runs only once the box has gone.
    // Between the box and the dialog (or a dialog on its way up) the step waits, from the
    // event loop, so that the box's own loop can end first; a while, not for ever.
    QWidget* modal = QApplication::activeModalWidget();
    // Retries are bounded: 500 tries of 10 ms is about five seconds before the step runs anyway
    // and reports the missing dialog.
    if (depth_ > 0 && step.option->actsOnDialog && (!modal || qobject_cast<QMessageBox*>(modal)) && retries_ < 500) {
        ++retries_;
        QTimer::singleShot(10, this, &CommandLine::RunNext);
        return;
    }
    retries_ = 0;
    // An option not meant for the dialog cannot run while the menu's dialog is still open.
    if (depth_ > 0 && !step.option->actsOnDialog) {
        QWidget* open = QApplication::activeModalWidget();
        if (headless_ && qobject_cast<QMessageBox*>(open)) {
            QTimer::singleShot(10, this, &CommandLine::RunNext);  // the alert watcher answers it
            return;
        }
        if (headless_ && open) {
            // Nobody is there to close the dialog, so the option could never run.
            std::fprintf(stderr, "layout-host: %s cannot run while a dialog is open; close it first with --accept or --cancel\n",
                         step.option->name);
            exitCode_ = 1;
            stopped_ = true;
            if (auto* d = qobject_cast<QDialog*>(open)) d->reject();
        }
        waiting_ = true;  // runs once the dialog has closed
        return;
    }
    // next_ advances before the action because a menu action may run the following steps from
    // inside its dialog loop.
    ++next_;
    QString error;
    // Only PerformMenu sets menuContinues_. When it is set, RunNext is already scheduled, so
    // scheduling again would run a step twice.
    menuContinues_ = false;
    if (!step.option->run(*this, step.arguments, &error)) {
        Fail(error);
        return;
    }
    if (!menuContinues_) QTimer::singleShot(0, this, &CommandLine::RunNext);
}

bool CommandLine::PerformMenu(const QString& path, QString* error) {
    // depth_ counts menu items still inside trigger. The callback queues the next step before
    // trigger, so if trigger opens a modal dialog, that step runs in the dialog's loop.
    ++depth_;
    const Host::MenuResult result = host_->PerformMenu(path, [this] {
        // The next options run from the event loop, also the dialog's own.
        menuContinues_ = true;
        QTimer::singleShot(0, this, &CommandLine::RunNext);
    });
    --depth_;
    if (result == Host::MenuResult::Missing) *error = QStringLiteral("no menu item '%1'").arg(path);
    if (result == Host::MenuResult::Disabled) *error = QStringLiteral("the menu item '%1' is disabled").arg(path);
    if (result != Host::MenuResult::Performed) return false;
    menuContinues_ = true;
    // A step that deferred because the dialog was open is started again now that it has closed.
    if (waiting_) {
        waiting_ = false;
        QTimer::singleShot(0, this, &CommandLine::RunNext);
    }
    return true;
}

QWidget* CommandLine::ModalDialog() {
    // Polls with events processed, 50 ms at most per pass and a 10 ms sleep between passes, for
    // two seconds. The result is null when no modal dialog appeared.
    QElapsedTimer timer;
    timer.start();
    // A dialog opened by a menu item may still be on its way to the screen.
    while (!QApplication::activeModalWidget() && timer.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return QApplication::activeModalWidget();
}

void CommandLine::Fail(const QString& reason) {
    std::fprintf(stderr, "layout-host: %s\n", reason.toUtf8().constData());
    exitCode_ = 1;
    // finished_ makes later RunNext calls return at once and makes Run use exitCode_.
    finished_ = true;
    QCoreApplication::exit(1);
}

void CommandLine::Finish() {
    finished_ = true;
    // In window mode without --quit the program stays open for a person, while finished_ still
    // stops further steps.
    if (quit_ || headless_) QCoreApplication::exit(exitCode_);
}

}  // namespace host
