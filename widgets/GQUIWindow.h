#pragma once

#include <QDialog>

// The widget library's modal window: a dialog parented to the host's main window (as the
// UI layer finds it) whose modal loop is announced to the host before and after it runs.
class GQUIWindow : public QDialog {
    Q_OBJECT
public:
    // Without a parent the UI layer's widget wrapper of the host's main window is taken.
    explicit GQUIWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Runs the dialog modally between the UI layer's start and stop modal loop handlers (the
    // stop handler also runs when the loop ends with an exception) and answers its result.
    int exec() override;
};
