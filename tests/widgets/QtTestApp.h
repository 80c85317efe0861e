#pragma once

#include <QApplication>

namespace mrvtest {

// The test program's one QApplication (offscreen in tests), made on first use.
inline QApplication& QtApp() {
    static int argc = 1;
    static char name[] = "mrvtest";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace mrvtest
