/*
 * Keeps the widget layer's process-wide state in one function-local static: a start count, the
 * host's handlers, and a cached wrapper for a foreign main window. Initialize and Finalize are
 * counted, and the last Finalize drops the wrapper and clears the handlers. GetWidgetWrapper
 * reuses the wrapper for as long as the main window stays the same.
 */
#include "widgets/GQUILayer.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "widgets/GQUIStrings.h"

namespace {

struct LayerState {
    int count = 0;
    GQUILayer::MainWindowHandler mainWindow;
    GQUILayer::ModalLoopHandler startModal;
    GQUILayer::ModalLoopHandler stopModal;
    // The wrapper over a foreign main window, and the window it was made for.
    QPointer<QWidget> wrapper;
    QWindow* foreign = nullptr;
    platform::NativeWindow wrapped = 0;
};

LayerState& State() {
    static LayerState state;
    return state;
}

// The wrapper is deleted before the QWindow made for the foreign window, which was set as the
// wrapper's transient parent.
void DropWrapper() {
    LayerState& s = State();
    delete s.wrapper.data();
    s.wrapper.clear();
    delete s.foreign;
    s.foreign = nullptr;
    s.wrapped = 0;
}

}  // namespace

void GQUILayer::Initialize() {
    if (State().count++ > 0) return;
    GQUIStrings::Register();
}

void GQUILayer::Finalize() {
    LayerState& s = State();
    if (s.count == 0 || --s.count > 0) return;
    DropWrapper();
    s.mainWindow = nullptr;
    s.startModal = nullptr;
    s.stopModal = nullptr;
}

bool GQUILayer::IsInitialized() { return State().count > 0; }

void GQUILayer::SetMainWindowHandler(MainWindowHandler handler) { State().mainWindow = std::move(handler); }

bool GQUILayer::HasMainWindowHandler() { return bool(State().mainWindow); }

platform::NativeWindow GQUILayer::GetMainWindow() {
    const LayerState& s = State();
    return s.mainWindow ? s.mainWindow() : 0;
}

QWidget* GQUILayer::GetWidgetWrapper() {
    const platform::NativeWindow window = GetMainWindow();
    if (window == 0) return nullptr;
    // A window that belongs to this process's own Qt widgets needs no wrapper, so its top-level
    // window is returned.
    if (QWidget* own = QWidget::find(static_cast<WId>(window))) return own->window();
    LayerState& s = State();
    // The QPointer turns null if the wrapper was deleted elsewhere, and a new wrapper is then
    // made.
    if (s.wrapper && s.wrapped == window) return s.wrapper;
    DropWrapper();
    // A foreign window (the host's own on Windows): a native widget made its transient child.
    auto* wrapper = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // The wrapper never appears on screen. winId() below forces a native window, so windowHandle()
    // exists for the transient parent.
    wrapper->setAttribute(Qt::WA_DontShowOnScreen);
    wrapper->winId();
    s.foreign = QWindow::fromWinId(static_cast<WId>(window));
    if (s.foreign) wrapper->windowHandle()->setTransientParent(s.foreign);
    s.wrapper = wrapper;
    s.wrapped = window;
    return wrapper;
}

void GQUILayer::SetStartModalLoopHandler(ModalLoopHandler handler) { State().startModal = std::move(handler); }

void GQUILayer::SetStopModalLoopHandler(ModalLoopHandler handler) { State().stopModal = std::move(handler); }

void GQUILayer::StartModalLoop() {
    if (State().startModal) State().startModal();
}

void GQUILayer::StopModalLoop() {
    if (State().stopModal) State().stopModal();
}
