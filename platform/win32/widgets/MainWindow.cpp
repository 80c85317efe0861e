// The host's main window is the first top-level window that belongs to this process.
#include "platform/MainWindow.h"

#include <windows.h>

namespace platform {

namespace {

BOOL CALLBACK TakeFirstOfProcess(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;  // stops the enumeration
}

}  // namespace

NativeWindow FindProcessMainWindow() {
    HWND found = nullptr;
    EnumWindows(TakeFirstOfProcess, reinterpret_cast<LPARAM>(&found));
    return reinterpret_cast<NativeWindow>(found);
}

}  // namespace platform
