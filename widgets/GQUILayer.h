#pragma once

#include <functional>

#include "platform/MainWindow.h"

class QWidget;

// The widget library's process-wide layer: its start and stop, the host's main window that
// dialogs and message boxes are parented to, and the host's hooks around a modal loop.
class GQUILayer {
public:
    using MainWindowHandler = std::function<platform::NativeWindow()>;
    using ModalLoopHandler = std::function<void()>;

    // Counted: only the first call starts the layer (its string table included).
    static void Initialize();
    // Counted: only the call matching the first Initialize stops it and drops the handlers.
    static void Finalize();
    static bool IsInitialized();

    // Installs the finder of the host's main window; null removes it.
    static void SetMainWindowHandler(MainWindowHandler handler);
    static bool HasMainWindowHandler();
    // The host's main window as the handler finds it now; 0 without a handler or window.
    static platform::NativeWindow GetMainWindow();
    // The parent for dialogs and message boxes: the main window's widget when it is one of
    // this process's Qt widgets, else a hidden wrapper whose window stands over the native
    // main window; null when there is no main window.
    static QWidget* GetWidgetWrapper();

    // Called just before and just after every modal loop of a GQUIWindow.
    static void SetStartModalLoopHandler(ModalLoopHandler handler);
    static void SetStopModalLoopHandler(ModalLoopHandler handler);
    static void StartModalLoop();
    static void StopModalLoop();
};
