#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "log/ILogInterface.h"
#include "zip/ZipEntryWriter.h"

namespace zipfixtures {

struct Entry {
    std::string name;  // the stored name bytes
    std::string data;
    std::string password;
    Morvale::ZipEntryOptions options = {};
};

// Writes an archive with minizip's writer (encrypted entries through the own cipher).
void MakeArchive(const std::string& path, const std::vector<Entry>& entries);

// Adds an entry of `size` zero bytes, deflated (and encrypted with a non-empty password) as
// WriteZipEntry does, but a chunk at a time: a few hundred kilobytes that inflate past any
// bound (a zip bomb). Returns ZIP_OK or the failing code.
int WriteZerosEntry(zipFile zip, const std::string& name, std::uint64_t size, const std::string& password);

// A path in the running test's own folder.
std::string InTest(const std::string& name);

// Runs a shell command; its exit code. Output goes to the given files when not empty.
int Shell(const std::string& command, const std::string& stdoutFile = "", const std::string& stderrFile = "");
std::string Quote(const std::string& text);

std::string Read(const std::string& path);
void Write(const std::string& path, const std::string& bytes);

// A "Unix mode" external attribute.
inline std::uint32_t Mode(std::uint32_t mode) { return mode << 16; }

// Records log messages while it lives.
class LogRecorder : public Morvale::ILogInterface {
public:
    LogRecorder() : ILogInterface(true) {}
    void LogMessage(Severity severity, const QString& function, const QString& message) override {
        lines.append(QString::number(int(severity)) + " " + function + ": " + message);
    }
    QStringList lines;
};

}  // namespace zipfixtures
