#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

// Drives a plug-in's modal dialog as a person would: finds its controls by their object
// names and sends them real mouse and key events. Knows no plug-in code; every operation
// answers false with a one-line reason when a control or a choice is not there.
namespace host {

class DialogDriver {
public:
    explicit DialogDriver(QWidget* dialog) : dialog_(dialog) {}

    // Selects the entry of "pdfSettingsCombo" with exactly that text, with the arrow keys.
    bool Choose(const QString& text, QString* error);
    // Checks "rangePagesRadio" and types the text key by key into "pageRangeEdit" (what the
    // edit refuses stays out).
    bool Range(const QString& text, QString* error);
    // Checks "allPagesRadio".
    bool AllPages(QString* error);
    // Sets "includeFilePackageCheck" to "on" or "off".
    bool Package(const QString& value, QString* error);
    // One adjustment, NAME=VALUE (names in OptionNames()); opens the Options section first.
    bool Option(const QString& assignment, QString* error);
    static QString OptionNames();
    // Presses (held) or releases the Alt key on the dialog's focus widget.
    void SetAlt(bool held);
    // Clicks "okButton" (whatever it is labelled now) or "cancelButton", as a person would; a
    // dialog without them is accepted or rejected directly.
    bool Close(bool accept, QString* error);
    // A PNG of the dialog as it is.
    bool Screenshot(const QString& file, QString* error);

private:
    template <class T>
    T* Find(const char* name, QString* error) const;
    bool SetCheck(const char* name, const QString& value, QString* error);
    bool SetLength(const char* name, const QString& points, QString* error);
    bool ChooseIn(const char* name, const QString& text, QString* error);
    bool Usable(QWidget* control, QString* error) const;
    bool Click(QAbstractButton* button, QString* error);
    void OpenOptions();

    QWidget* dialog_;
};

}  // namespace host
