#pragma once

#include <cstdint>

// The host's main window as the system names it (an HWND on Windows, a Qt window id here).
namespace platform {

using NativeWindow = std::uintptr_t;

// The first top-level window of this process that serves as the host's main window; 0 when none.
NativeWindow FindProcessMainWindow();

}  // namespace platform
