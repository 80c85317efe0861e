// The host here is a Qt application in this process: its main window is the first
// top-level QMainWindow, else the first visible top-level widget that is not a dialog.
#include "platform/MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QWidget>

namespace platform {

NativeWindow FindProcessMainWindow() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    QWidget* fallback = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w)) return static_cast<NativeWindow>(w->winId());
        if (!fallback && w->isVisible() && !qobject_cast<QDialog*>(w) && w->windowType() == Qt::Window) fallback = w;
    }
    return fallback ? static_cast<NativeWindow>(fallback->winId()) : 0;
}

}  // namespace platform
