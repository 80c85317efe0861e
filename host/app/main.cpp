// layout-host: the page-layout host stand-in. Without a subcommand it runs the host with its
// window and plug-ins, performing the options in order; "export-pdf" and "package" use the
// host's own exports without plug-ins.
#include <cstdio>

#include <QApplication>
#include <QDir>

#include "CommandLine.h"
#include "DirectExport.h"

namespace {

const char kUsage[] =
    "usage: layout-host [OPTION...]\n"
    "       layout-host export-pdf DOC_OR_BOOK --joboptions FILE --out PDF [--range TEXT] [--spreads]\n"
    "       layout-host package DOC_OR_BOOK --out FOLDER\n";

void PrintHelp() {
    std::fputs(kUsage, stdout);
    std::fputs("The page-layout host stand-in: its window with the plug-ins, or its own exports without them.\n"
               "Options, performed in the order given:\n", stdout);
    for (const host::CommandLine::Option& o : host::CommandLine::Table()) std::printf("  %-20s %s\n", o.name, o.help);
    std::fputs("Exit codes: 0 success; 1 an option could not be carried out (the reason on stderr), or, with\n"
               "--headless, an alert was answered by default; 2 bad usage; 3 a reference leak.\n", stdout);
}

// The offscreen platform has no window manager to pass size hints to and says so on every
// dialog: nothing a person could act on. Everything else goes out as before.
QtMessageHandler defaultHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
    defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QString sub = arguments.value(0);
    const bool direct = sub == QLatin1String("export-pdf") || sub == QLatin1String("package");
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        PrintHelp();
        return 0;
    }
    host::CommandLine line;
    QString error;
    if (!direct && !line.Parse(arguments, &error)) {
        std::fprintf(stderr, "layout-host: %s\n%s", error.toUtf8().constData(), kUsage);
        return 2;
    }
    // Without a window to show, no display is needed at all.
    if (direct || line.Headless()) qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultHandler = qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    if (sub == QLatin1String("export-pdf")) return host::RunExportPdf(arguments.mid(1));
    if (sub == QLatin1String("package")) return host::RunPackage(arguments.mid(1));
    return line.Run(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins")));
}
