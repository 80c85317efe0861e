#include "widgets/GQUIWindow.h"

#include "widgets/GQUILayer.h"

namespace {

// Ends the host's modal state on every way out of the loop.
struct ModalLoopScope {
    ModalLoopScope() { GQUILayer::StartModalLoop(); }
    ~ModalLoopScope() { GQUILayer::StopModalLoop(); }
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

}  // namespace

GQUIWindow::GQUIWindow(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent ? parent : GQUILayer::GetWidgetWrapper(), flags) {}

int GQUIWindow::exec() {
    ModalLoopScope scope;
    return QDialog::exec();
}
