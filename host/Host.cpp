/*
 * Builds the page-layout host in one process and wires its parts together. The constructor makes
 * the SDK runtime first, then the plug-in loader and the main window, which is built on the
 * runtime. It then routes the runtime's change, alert and export-progress callbacks to Qt. In
 * headless mode an application-wide event filter answers every message box. In window mode a
 * lazily made modal progress dialog reports exports and can be cancelled. Most public methods
 * forward to the runtime. The destructor undoes the constructor in reverse: it shuts plug-ins
 * down, reports leaks, detaches the filter and callbacks, then destroys the window before the
 * runtime.
 */
#include "Host.h"

#include <cstdio>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>

#include "host/sdk/Objects.h"
#include "host/sdk/PlugIns.h"
#include "host/ui/MainWindow.h"

namespace host {

// Headless: any message box that comes up (the host's or a plug-in's own) is recorded,
// printed and answered with its default button instead of waiting for a person.
class Host::AlertWatcher : public QObject {
public:
    explicit AlertWatcher(sdk::Runtime& runtime) : runtime_(runtime) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Only Show matters here, and every path returns false, so the box still appears and runs
        // its own loop.
        if (event->type() != QEvent::Show) return false;
        auto* box = qobject_cast<QMessageBox*>(object);
        // The property marks a box once it is handled, so a box shown a second time is not
        // recorded or answered twice.
        if (!box || box->property("mrvAnswered").toBool()) return false;
        box->setProperty("mrvAnswered", true);
        sdk::Alert alert;
        alert.title = box->windowTitle();
        alert.text = box->text();
        // alert.answer counts buttons from 1. For example, with buttons OK and Cancel where Cancel
        // is the default, buttons becomes ["OK","Cancel"] and answer becomes 2.
        QAbstractButton* answer = box->defaultButton();
        for (QAbstractButton* b : box->buttons()) {
            alert.buttons << b->text();
            if (b == answer) alert.answer = alert.buttons.size();
        }
        // With no default the first button stands in and the answer is 1. A box with no buttons
        // keeps answer as constructed and is rejected below.
        if (!answer && !box->buttons().isEmpty()) {
            answer = box->buttons().first();
            alert.answer = 1;
        }
        runtime_.RecordAlert(alert);
        // The answer is deferred to the event loop so it lands after Show, inside the box's own
        // exec loop. Because the box is the context object, the lambda is dropped if the box is
        // destroyed first.
        QTimer::singleShot(0, box, [box, answer] {
            if (answer) answer->click();
            else box->reject();
        });
        return false;
    }

private:
    sdk::Runtime& runtime_;
};

Host::Host(Options options) : options_(std::move(options)) {
    // The runtime comes first because the window and every callback below take it.
    runtime_ = std::make_unique<sdk::Runtime>(sdk::Runtime::Options{options_.headless, options_.unitClass});
    plugIns_ = std::make_unique<sdk::PlugIns>();
    window_ = std::make_unique<MainWindow>(*runtime_);
    // This captures a raw window pointer, which is why the destructor clears onChanged before it
    // resets the window.
    runtime_->onChanged = [w = window_.get()] { w->Refresh(); };
    // Default and cancel buttons are numbered from 1, and out-of-range numbers are ignored. The
    // result is the clicked button's number, or cancelButton when no button was clicked. For
    // example, with Save, Don't Save, Cancel and cancel 3, pressing Escape clicks Cancel, so
    // indexOf gives 2 and the result is 3.
    runtime_->showAlert = [w = window_.get()](const sdk::Alert& alert, int defaultButton, int cancelButton) {
        QMessageBox box(QMessageBox::NoIcon, alert.title, alert.text, QMessageBox::NoButton, w);
        QList<QPushButton*> buttons;
        for (const QString& text : alert.buttons) buttons << box.addButton(text, QMessageBox::AcceptRole);
        if (defaultButton >= 1 && defaultButton <= buttons.size()) box.setDefaultButton(buttons[defaultButton - 1]);
        if (cancelButton >= 1 && cancelButton <= buttons.size()) box.setEscapeButton(buttons[cancelButton - 1]);
        // In headless mode this box is also caught by the AlertWatcher, which clicks its default,
        // so exec returns without a person.
        box.exec();
        const int index = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
        return index >= 0 ? index + 1 : cancelButton;
    };
    if (options_.headless) {
        watcher_ = std::make_unique<AlertWatcher>(*runtime_);
        // An application-wide filter sees every object's Show, including message boxes a plug-in
        // builds itself.
        qApp->installEventFilter(watcher_.get());
    } else {
        // A long export shows how far it is, and its Cancel; modal, so no menu starts another.
        runtime_->exportProgress = [this](int written, int total) {
            // The dialog is made on the first report of an export and reused for each later page
            // until exportEnded destroys it.
            if (!progress_) {
                progress_ = std::make_unique<QProgressDialog>(window_.get());
                progress_->setObjectName(QStringLiteral("exportProgress"));
                progress_->setWindowTitle(QObject::tr("Exporting"));
                progress_->setWindowModality(Qt::ApplicationModal);
                // Without these, reaching the maximum would reset or hide the dialog and lose the
                // cancelled state read below.
                progress_->setAutoReset(false);
                progress_->setAutoClose(false);
                progress_->setMinimumDuration(0);
                progress_->show();
            }
            progress_->setMaximum(total);
            progress_->setLabelText(QObject::tr("%1 of %2 pages written").arg(written).arg(total));
            progress_->setValue(written);  // lets the window's events in, Cancel's click too
            // The cancel request fires once, since it resets itself to -1, at the first report
            // with written >= N. A press and release sent to the dialog's push button go through
            // the same click path as a person's. For example, CancelExportAfter(0) fires on the
            // first report.
            if (cancelExportAfter_ >= 0 && written >= cancelExportAfter_) {
                cancelExportAfter_ = -1;
                if (auto* cancel = progress_->findChild<QPushButton*>()) {
                    const QPoint at = cancel->rect().center();
                    QMouseEvent press(QEvent::MouseButtonPress, at, cancel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                      Qt::NoModifier);
                    QApplication::sendEvent(cancel, &press);
                    QMouseEvent release(QEvent::MouseButtonRelease, at, cancel->mapToGlobal(at), Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(cancel, &release);
                }
            }
            // This lets the click's cancel take effect before wasCanceled is read. A false return
            // asks the export to stop.
            QApplication::processEvents();
            return !progress_->wasCanceled();
        };
        runtime_->exportEnded = [this] { progress_.reset(); };
    }
    // The global runtime is installed only after all callbacks are set.
    SetHostRuntime(runtime_.get());
}

Host::~Host() {
    // Plug-ins are shut down first so that what they release is no longer counted as a leak.
    Shutdown();
    const std::vector<std::string> leaks = ReferenceLeaks();
    for (const std::string& leak : leaks) std::fprintf(stderr, "layout-host: reference leak: %s\n", leak.c_str());
    // The filter is removed and the global runtime cleared before the runtime is destroyed. The
    // window goes before the runtime it was built on.
    if (watcher_) qApp->removeEventFilter(watcher_.get());
    SetHostRuntime(nullptr);
    runtime_->onChanged = nullptr;
    window_.reset();
    runtime_.reset();
}

// The match is exact and case-sensitive. On failure, unit is left untouched.
bool Host::ParseUnits(const QString& text, ClassID& unit) {
    static const std::pair<const char*, ClassID> kUnits[] = {
        {"pt", kPointsUnit}, {"pc", kPicasUnit}, {"in", kInchesUnit}, {"cm", kCentimetersUnit}, {"mm", kMillimetersUnit}};
    for (const auto& [name, cls] : kUnits) {
        if (text == QLatin1String(name)) {
            unit = cls;
            return true;
        }
    }
    return false;
}

void Host::SetUnits(ClassID unit) { runtime_->SetUnitClass(unit); }

bool Host::Open(const QString& path, QString* error) { return runtime_->Open(path, error); }

void Host::NewDocument(const QString& name) { runtime_->NewDocument(name); }

// Changed() reaches the window through onChanged, which refreshes it. error must be non-null
// whenever no document is open.
bool Host::ModifyFrontDocument(QString* error) {
    sdk::DocumentBoss* front = runtime_->FrontDocument();
    if (!front) {
        *error = QStringLiteral("no document is open");
        return false;
    }
    front->Model().SetModified(true);
    runtime_->Changed();
    return true;
}

// Numbers start at 1 and are stored from 0, so "2, 4" selects {1,3}. Duplicates collapse and empty
// parts are skipped, so "" selects none. One bad part, such as "x" or "0", fails the call and
// selects nothing.
bool Host::SelectChapters(const QString& list, QString* error) {
    const sdk::BookBoss* book = runtime_->ActiveBook();
    if (!book) {
        *error = QStringLiteral("no book is open");
        return false;
    }
    std::set<int> chosen;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        if (!ok || number < 1 || number > book->Model().Chapters().size()) {
            *error = QStringLiteral("no chapter %1 in %2").arg(part.trimmed(), book->Model().DisplayName());
            return false;
        }
        chosen.insert(number - 1);
    }
    runtime_->SelectChapters(chosen);
    return true;
}

bool Host::AddFault(const QString& name, QString* error) {
    std::string reason;
    if (runtime_->GetFaults().Add(name.toStdString(), &reason)) return true;
    *error = QString::fromStdString(reason);
    return false;
}

void Host::ClearFaults() { runtime_->GetFaults().Clear(); }

// The runtime starts even when no plug-in folder is set.
QStringList Host::LoadPlugIns() {
    QStringList problems;
    if (!options_.plugins.isEmpty()) problems = plugIns_->LoadFolder(options_.plugins, *runtime_);
    runtime_->Startup();
    return problems;
}

// The path is split at its first slash: "File/Export to Connector..." gives menu "File" and item
// "Export to Connector...". A path with no slash or a leading slash is Missing. States are updated
// before lookup, so isEnabled is current. beforePerform runs before trigger because trigger may
// block in a modal dialog.
Host::MenuResult Host::PerformMenu(const QString& path, const std::function<void()>& beforePerform) {
    const int slash = path.indexOf(QLatin1Char('/'));
    if (slash <= 0) return MenuResult::Missing;
    runtime_->UpdateActionStates();
    QAction* item = window_->FindItem(path.left(slash), path.mid(slash + 1));
    if (!item) return MenuResult::Missing;
    if (!item->isEnabled()) return MenuResult::Disabled;
    if (beforePerform) beforePerform();
    item->trigger();
    return MenuResult::Performed;
}

const std::vector<sdk::Alert>& Host::Alerts() const { return runtime_->Alerts(); }

std::vector<std::string> Host::ReferenceLeaks() const { return runtime_->Leaks(); }

void Host::Shutdown() {
    // The flag makes a second call, such as the destructor's after an explicit Shutdown, do
    // nothing.
    if (shutDown_) return;
    shutDown_ = true;
    runtime_->Shutdown();
}

}  // namespace host
