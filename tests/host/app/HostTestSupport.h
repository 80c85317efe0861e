#pragma once

#include <string>
#include <vector>

#include <QApplication>
#include <QString>

#include "TestSupport.h"

// What the host's tests share: the application, the sample files, the test plug-in and the program.
namespace hosttest {

// The one QApplication of the test process (offscreen, set by the test environment).
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "test_host";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

inline QString Sample(const char* name) { return QStringLiteral(MRV_SAMPLES_DIR "/") + QString::fromUtf8(name); }
inline QString PlugInFolder() { return QStringLiteral(MRV_TEST_PLUGINS_DIR); }
inline QString TestDir() { return QString::fromStdString(mrvtest::TestFolder().ToUtf8()); }

// Runs layout-host as a real process.
inline mrvtest::ToolResult RunHost(const std::vector<std::string>& args) {
    return mrvtest::RunTool(MRV_BIN_DIR "/layout-host", args);
}
// The same from the folder `cwd` (for saves into the current folder).
inline mrvtest::ToolResult RunHostIn(const QString& cwd, const std::vector<std::string>& args) {
    std::string command = "cd '" + cwd.toStdString() + "' && exec '" MRV_BIN_DIR "/layout-host'";
    for (const std::string& a : args) command += " '" + a + "'";
    return mrvtest::RunTool("/bin/sh", {"-c", command});
}

// "pdfinfo -box": the value of a line such as "TrimBox:" or "Pages:".
inline std::string PdfInfo(const QString& pdf, const std::string& key) {
    const mrvtest::ToolResult r = mrvtest::RunTool("/usr/bin/pdfinfo", {"-box", pdf.toStdString()});
    const auto at = r.out.find(key);
    if (at == std::string::npos) return {};
    const auto start = r.out.find_first_not_of(' ', at + key.size());
    std::string value = r.out.substr(start, r.out.find('\n', start) - start);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

}  // namespace hosttest
