// layout-host: the page-layout host stand-in. Without a subcommand it runs the host with its
// window and plug-ins, performing the options in order; "export-pdf" and "package" use the
// host's own exports without plug-ins.
#include <cstdio>

#include <QApplication>
#include <QDir>

#include "CommandLine.h"
#include "DirectExport.h"

namespace {

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: layout-host [OPTION...]\n"
                 "       layout-host export-pdf DOC_OR_BOOK --joboptions FILE --out PDF [--range TEXT] [--spreads]\n"
                 "       layout-host package DOC_OR_BOOK --out FOLDER\n"
                 "options, performed in the order given:\n");
    for (const host::CommandLine::Option& o : host::CommandLine::Table())
        std::fprintf(stderr, "  %-20s %s\n", o.name, o.help);
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QString sub = arguments.value(0);
    const bool direct = sub == QLatin1String("export-pdf") || sub == QLatin1String("package");
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        PrintUsage();
        return 0;
    }
    host::CommandLine line;
    QString error;
    if (!direct && !line.Parse(arguments, &error)) {
        std::fprintf(stderr, "layout-host: %s\n", error.toUtf8().constData());
        PrintUsage();
        return 2;
    }
    // Without a window to show, no display is needed at all.
    if (direct || line.Headless()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (sub == QLatin1String("export-pdf")) return host::RunExportPdf(arguments.mid(1));
    if (sub == QLatin1String("package")) return host::RunPackage(arguments.mid(1));
    return line.Run(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins")));
}
