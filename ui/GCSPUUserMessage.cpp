/*
 * Shows the plug-in's modal message boxes and provides one shared instance as the GUserMessage
 * service. Each Show* method goes through the local Show helper. Install and Remove share a
 * counted state, so they are meant to be called in pairs.
 */
#include "ui/GCSPUUserMessage.h"

#include <QMessageBox>

#include "foundation/GStringQt.h"
#include "widgets/GQUILayer.h"

namespace {

// Returns the button that exec() ends with. The parent is null when the host has no main window,
// so the box then has no parent.
int Show(QMessageBox::Icon icon, const GString& title, const GString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, ToQString(title), ToQString(text), buttons, GQUILayer::GetWidgetWrapper());
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec();
}

struct Installed {
    int count = 0;
    GCSPUUserMessage* instance = nullptr;
};

Installed& State() {
    static Installed state;
    return state;
}

}  // namespace

void GCSPUUserMessage::ShowInfoMessage(const GString& title, const GString& text) {
    Show(QMessageBox::Information, title, text, QMessageBox::Ok);
}

void GCSPUUserMessage::ShowErrorMessage(const GString& title, const GString& text) {
    Show(QMessageBox::Critical, title, text, QMessageBox::Ok);
}

bool GCSPUUserMessage::ShowWarningMessage(const GString& title, const GString& text) {
    return Show(QMessageBox::Warning, title, text, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok;
}

void GCSPUUserMessage::Install() {
    Installed& s = State();
    if (s.count++ > 0) return;
    s.instance = new GCSPUUserMessage;
    GUserMessage::SetInstance(s.instance);
}

void GCSPUUserMessage::Remove() {
    Installed& s = State();
    if (s.count == 0 || --s.count > 0) return;
    // Another instance may have been installed since, so only this one is unregistered; this one
    // is deleted either way.
    if (GUserMessage::GetInstance() == s.instance) GUserMessage::SetInstance(nullptr);
    delete s.instance;
    s.instance = nullptr;
}
