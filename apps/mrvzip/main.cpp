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
#include <string>
#include <vector>

#include "Usage.h"

#include "log/ILogInterface.h"
#include "zip/ZipArchive.h"

namespace {

// Shows the reader's technical failures on stderr; the tool fails when there were any.
class StderrLogger : public Morvale::ILogInterface {
public:
    StderrLogger() : ILogInterface(false) {}
    // Every message is printed, but only kAssert and kError count as failures. main turns a
    // non-zero count into exit code 1 after each step.
    void LogMessage(Severity severity, const QString& function, const QString& message) override {
        if (severity == kAssert || severity == kError) ++failures;
        std::fprintf(stderr, "mrvzip: %s: %s\n", function.toLocal8Bit().constData(),
                     message.toLocal8Bit().constData());
    }
    int failures = 0;
};

const char kUsage[] =
    "usage: mrvzip list ARCHIVE\n"
    "       mrvzip extract ARCHIVE DEST [--password-file FILE]\n"
    "       mrvzip cat ARCHIVE PATTERN [--password-file FILE]\n";

const char kHelp[] =
    "usage: mrvzip list ARCHIVE\n"
    "       mrvzip extract ARCHIVE DEST [--password-file FILE]\n"
    "       mrvzip cat ARCHIVE PATTERN [--password-file FILE]\n"
    "Shows what the zip reader makes of an archive.\n"
    "  list     the decoded entry names, one a line\n"
    "  extract  every entry into DEST; the first failure ends it with the reader's error\n"
    "  cat      the first entry whose whole name matches the regular expression PATTERN, to stdout\n"
    "  --password-file FILE  the password: the file's bytes, one trailing line end removed\n"
    "Exit codes: 0 done, 1 a failure of the archive or no matching entry, 2 bad usage.\n";

// Converts the reason to std::string for the shared usage helper and answers 2.
int Usage(const QString& reason) { return tools::UsageError("mrvzip", reason.toStdString(), kUsage); }

// Whether the archive's entry at `index` (in stored order) is encrypted.
bool IsEncrypted(const QString& archivePath, int index) {
    // Opens the archive a second time through minizip itself, apart from the reader, and walks the
    // entries in stored order up to `index`. An archive that won't open, or an index past the last
    // entry, answers false.
    unzFile archive = unzOpen64(QFile::encodeName(archivePath).constData());
    if (!archive) return false;
    bool encrypted = false;
    int at = 0;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive), ++at) {
        if (at != index) continue;
        unz_file_info64 info{};
        // In the zip format, bit 0 of the entry's general-purpose flag marks an encrypted entry.
        // No name, extra field or comment is fetched.
        encrypted = unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK && (info.flag & 1);
        break;
    }
    unzClose(archive);
    return encrypted;
}

// The reader's own text stays; a missing password is said in plain words beside it.
void TellWhenThePasswordIsMissing(const QString& archivePath, int index, const QString& name, bool passwordGiven) {
    // Adds the hint only when no --password-file was given, the index is valid and the entry
    // really is encrypted.
    if (passwordGiven || index < 0 || !IsEncrypted(archivePath, index)) return;
    std::fprintf(stderr, "mrvzip: the entry %s is encrypted and no --password-file was given\n", name.toLocal8Bit().constData());
}

// The file's bytes, one trailing line end removed; each byte is one password byte.
bool ReadPassword(const QString& path, QString& password) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mrvzip: can't read the password file %s\n", path.toLocal8Bit().constData());
        return false;
    }
    QByteArray bytes = file.readAll();
    // Removes a "\n" and then a "\r", so "secret\r\n", "secret\n" and "secret\r" all give
    // "secret", while "a\n\n" keeps one "\n".
    if (bytes.endsWith('\n')) bytes.chop(1);
    if (bytes.endsWith('\r')) bytes.chop(1);
    // Latin-1 maps each byte to exactly one character from U+0000 to U+00FF, so no byte is lost or
    // merged.
    password = QString::fromLatin1(bytes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    std::vector<std::string> plain;
    for (const QString& a : args) plain.push_back(a.toStdString());
    // Help is checked on the raw arguments, before the password option is taken out.
    if (tools::AsksForHelp(plain)) return tools::Help(kHelp);

    QString password;
    // Only the first --password-file is taken. The flag and its FILE are removed, leaving plain
    // positional arguments; any further --password-file stays and counts as one of them. The file
    // is read before the command is checked, so an unreadable one ends with 1 even when the
    // command is bad.
    const int passwordFlag = args.indexOf(QStringLiteral("--password-file"));
    if (passwordFlag >= 0) {
        if (passwordFlag + 1 >= args.size()) return Usage(QStringLiteral("--password-file needs a FILE"));
        if (!ReadPassword(args.at(passwordFlag + 1), password)) return 1;
        args.erase(args.begin() + passwordFlag, args.begin() + passwordFlag + 2);
    }
    if (args.isEmpty()) return Usage(QStringLiteral("no command given"));
    const QString command = args.takeFirst();
    // Counts ARCHIVE plus DEST or PATTERN; the password option is no longer among the arguments.
    const int wanted = command == QLatin1String("list") ? 1 : 2;
    if (command != QLatin1String("list") && command != QLatin1String("extract") && command != QLatin1String("cat"))
        return Usage(QStringLiteral("unknown command '%1'").arg(command));
    if (command == QLatin1String("list") && passwordFlag >= 0)
        return Usage(QStringLiteral("'list' takes no --password-file"));
    // arg(command, takes) fills %1 and %2 at once, then %3 and %4 follow. For example: "'cat'
    // takes ARCHIVE PATTERN, but 1 argument was given".
    if (args.size() != wanted)
        return Usage(QStringLiteral("'%1' takes %2, but %3 %4 given")
                         .arg(command, command == QLatin1String("list") ? QStringLiteral("ARCHIVE")
                                       : command == QLatin1String("extract") ? QStringLiteral("ARCHIVE DEST")
                                                                            : QStringLiteral("ARCHIVE PATTERN"))
                         .arg(args.size())
                         .arg(args.size() == 1 ? QStringLiteral("argument was") : QStringLiteral("arguments were")));

    // The logger is installed before any archive is opened, since its failure count is what marks
    // the reader's technical errors.
    auto* logger = new StderrLogger;
    Morvale::ILogInterface::InitializeGlobalLogger(logger);
    int result = 0;

    if (command == QLatin1String("list")) {
        Morvale::ZipArchive archive(args.at(0));
        for (const QString& name : archive.GetFileList()) std::printf("%s\n", name.toUtf8().constData());
        result = logger->failures ? 1 : 0;
    } else if (command == QLatin1String("extract")) {
        Morvale::ZipArchive archive(args.at(0));
        // A failure while opening the archive or starting the iteration ends the tool before any
        // entry is extracted.
        archive.StartIterate();
        result = logger->failures ? 1 : 0;
        while (result == 0 && !archive.AtEnd()) {
            // The first entry that fails stops the loop with the reader's own error text, followed
            // by the password hint where it applies.
            if (!archive.ExtractCurrentFile(args.at(1), password)) {
                std::fprintf(stderr, "%s\n", archive.GetLastError().toLocal8Bit().constData());
                TellWhenThePasswordIsMissing(args.at(0), archive.GetCurrentIndex(), archive.GetCurrentFileName(),
                                             passwordFlag >= 0);
                result = 1;
                break;
            }
            archive.Next();
            // A failure logged while moving to the next entry also stops the loop.
            if (logger->failures) result = 1;
        }
    } else {
        Morvale::ZipArchive archive(args.at(0));
        // exactMatch needs the whole name to match, so "doc" does not match "doc.txt". The first
        // entry in list order wins.
        const QRegExp pattern(args.at(1));
        const QStringList names = archive.GetFileList();
        int matched = -1;
        for (int i = 0; i < names.size() && matched < 0; ++i)
            if (pattern.exactMatch(names[i])) matched = i;
        if (matched < 0) {
            if (!logger->failures) std::fprintf(stderr, "mrvzip: no entry matches %s\n", args.at(1).toLocal8Bit().constData());
            result = 1;
        } else {
            // The reader is handed the pattern again, not the matched index.
            const QByteArray bytes = archive.ExtractToMemory(pattern, password);
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            result = logger->failures ? 1 : 0;
            // The hint uses the index and name matched here.
            if (result) TellWhenThePasswordIsMissing(args.at(0), matched, names[matched], passwordFlag >= 0);
        }
    }
    // Output from printf and fwrite is flushed before the global logger is finalized.
    std::fflush(stdout);
    Morvale::ILogInterface::FinalizeGlobalLogger();
    return result;
}
