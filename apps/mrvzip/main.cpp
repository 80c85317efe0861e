// mrvzip: a diagnostic tool over the zip reader.
//   mrvzip list ARCHIVE
//   mrvzip extract ARCHIVE DEST [--password-file FILE]
//   mrvzip cat ARCHIVE PATTERN [--password-file FILE]
// A password is read from a file, never from the command line, and never printed.
#include <QCoreApplication>
#include <QFile>
#include <QRegExp>
#include <QStringList>

#include <cstdio>

#include "log/ILogInterface.h"
#include "zip/ZipArchive.h"

namespace {

// Shows the reader's technical failures on stderr; the tool fails when there were any.
class StderrLogger : public Morvale::ILogInterface {
public:
    StderrLogger() : ILogInterface(false) {}
    void LogMessage(Severity severity, const QString& function, const QString& message) override {
        if (severity == kAssert || severity == kError) ++failures;
        std::fprintf(stderr, "mrvzip: %s: %s\n", function.toLocal8Bit().constData(),
                     message.toLocal8Bit().constData());
    }
    int failures = 0;
};

int Usage() {
    std::fputs("usage: mrvzip list ARCHIVE\n"
               "       mrvzip extract ARCHIVE DEST [--password-file FILE]\n"
               "       mrvzip cat ARCHIVE PATTERN [--password-file FILE]\n",
               stderr);
    return 2;
}

// The file's bytes, one trailing line end removed; each byte is one password byte.
bool ReadPassword(const QString& path, QString& password) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mrvzip: can't read the password file %s\n", path.toLocal8Bit().constData());
        return false;
    }
    QByteArray bytes = file.readAll();
    if (bytes.endsWith('\n')) bytes.chop(1);
    if (bytes.endsWith('\r')) bytes.chop(1);
    password = QString::fromLatin1(bytes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    QString password;
    const int passwordFlag = args.indexOf(QStringLiteral("--password-file"));
    if (passwordFlag >= 0) {
        if (passwordFlag + 1 >= args.size()) return Usage();
        if (!ReadPassword(args.at(passwordFlag + 1), password)) return 1;
        args.erase(args.begin() + passwordFlag, args.begin() + passwordFlag + 2);
    }
    if (args.isEmpty()) return Usage();
    const QString command = args.takeFirst();

    auto* logger = new StderrLogger;
    Morvale::ILogInterface::InitializeGlobalLogger(logger);
    int result = 0;

    if (command == QLatin1String("list") && args.size() == 1 && passwordFlag < 0) {
        Morvale::ZipArchive archive(args.at(0));
        for (const QString& name : archive.GetFileList()) std::printf("%s\n", name.toUtf8().constData());
        result = logger->failures ? 1 : 0;
    } else if (command == QLatin1String("extract") && args.size() == 2) {
        Morvale::ZipArchive archive(args.at(0));
        archive.StartIterate();
        result = logger->failures ? 1 : 0;
        while (result == 0 && !archive.AtEnd()) {
            if (!archive.ExtractCurrentFile(args.at(1), password)) {
                std::fprintf(stderr, "%s\n", archive.GetLastError().toLocal8Bit().constData());
                result = 1;
                break;
            }
            archive.Next();
            if (logger->failures) result = 1;
        }
    } else if (command == QLatin1String("cat") && args.size() == 2) {
        Morvale::ZipArchive archive(args.at(0));
        const QRegExp pattern(args.at(1));
        bool matched = false;
        for (const QString& name : archive.GetFileList()) matched = matched || pattern.exactMatch(name);
        if (!matched) {
            if (!logger->failures) std::fprintf(stderr, "mrvzip: no entry matches %s\n", args.at(1).toLocal8Bit().constData());
            result = 1;
        } else {
            const QByteArray bytes = archive.ExtractToMemory(pattern, password);
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            result = logger->failures ? 1 : 0;
        }
    } else {
        result = Usage();
    }
    std::fflush(stdout);
    Morvale::ILogInterface::FinalizeGlobalLogger();
    return result;
}
