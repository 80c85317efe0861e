/*
 * Runs the two plug-in-free exports from the command line. RunExportPdf and RunPackage each split
 * their arguments with Split and reject bad usage through Usage (exit 2). They then open a quiet
 * host on the document or book and drive the host's SDK commands. Any step that fails once the
 * host is open goes through Failed, which prints one line and answers 1; success answers 0.
 */
#include "DirectExport.h"

#include <cstdio>
#include <map>
#include <memory>

#include <QDir>

#include "host/Host.h"
#include "host/model/Files.h"
#include "host/pdf/JobOptions.h"
#include "host/sdk/Objects.h"
#include "host/sdk/Text.h"
#include "hostsdk/Books.h"
#include "hostsdk/Documents.h"
#include "hostsdk/HostOperations.h"
#include "hostsdk/Packages.h"
#include "hostsdk/PDFExport.h"

namespace host {
namespace {

using sdk::File;
using sdk::Pm;

// Prints the reason and both usage lines to stderr and answers 2, the exit code for bad usage;
// every caller returns this value directly.
int Usage(const QString& reason) {
    std::fprintf(stderr,
                 "layout-host: %s\n"
                 "usage: layout-host export-pdf DOC_OR_BOOK --joboptions FILE --out PDF [--range TEXT] [--spreads]\n"
                 "       layout-host package DOC_OR_BOOK --out FOLDER\n",
                 reason.toUtf8().constData());
    return 2;
}

// Prefers the runtime's last error over the generic `what`, since it names the cause; either way
// one line goes to stderr and the answer is 1.
int Failed(Host& host, const QString& what) {
    const QString reason = host.GetRuntime().LastError();
    std::fprintf(stderr, "layout-host: %s\n",
                 (reason.isEmpty() ? what : reason).toUtf8().constData());
    return 1;
}

// "FILE --key value --flag": the file and the options; false for anything unexpected.
bool Split(const QStringList& arguments, const QStringList& valued, const QStringList& flags, QString& file,
           std::map<QString, QString>& options, QString* error) {
    // Walks the arguments once: an option in `valued` takes the next argument whatever it looks
    // like, a flag stores "1", the first bare argument is the file, and anything else fails.
    // Example: "a.lhd --out x.pdf --spreads" gives file a.lhd and {--out: x.pdf, --spreads: 1},
    // while "--out --spreads" would store "--spreads" as the output. A repeated option keeps its
    // last value.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (valued.contains(a)) {
            // A valued option given as the last argument has nothing to take, e.g. "a.lhd --out"
            // fails with "--out needs a value".
            if (i + 1 >= arguments.size()) {
                *error = a + QStringLiteral(" needs a value");
                return false;
            }
            options[a] = arguments[++i];
        } else if (flags.contains(a)) {
            options[a] = QStringLiteral("1");
        } else if (!a.startsWith(QLatin1String("--")) && file.isEmpty()) {
            file = a;
        } else {
            *error = QStringLiteral("unexpected argument '%1'").arg(a);
            return false;
        }
    }
    if (file.isEmpty()) *error = QStringLiteral("no document or book given");
    return !file.isEmpty();
}

// A quiet host with the document or book open; null once the reason is on stderr.
std::unique_ptr<Host> OpenHost(const QString& path) {
    // The runtime is made quiet before the file opens, so the open already runs with it. The
    // reason for a failed open is printed here, so callers return 1 without printing again.
    auto host = std::make_unique<Host>(Host::Options{});
    host->GetRuntime().SetQuiet(true);
    QString error;
    if (!host->Open(path, &error)) {
        std::fprintf(stderr, "layout-host: %s\n", error.toUtf8().constData());
        return nullptr;
    }
    return host;
}

// The job options, and --spreads when given; false when the job options cannot be read.
bool ReadSettings(IPDFExportPrefs& prefs, const std::map<QString, QString>& o) {
    // `--joboptions` must be present in `o`; RunExportPdf checks that before either export, so
    // at() finds it. --spreads can only turn spreads on; without it the job options' own setting
    // stays.
    if (prefs.ReadJobOptions(File(o.at(QStringLiteral("--joboptions")))) != kSuccess) return false;
    if (o.count(QStringLiteral("--spreads"))) prefs.SetExportSpreads(true);
    return true;
}

int ExportDocument(Host& host, const std::map<QString, QString>& o) {
    // The prefs, output file and page list are all interfaces of this one PDF export command, so
    // filling them configures the command before ProcessCommand runs it.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdClass));
    InterfacePtr<IPDFExportPrefs> prefs(command.get());
    InterfacePtr<ISysFileData> file(command.get());
    InterfacePtr<IOutputPages> output(command.get());
    Utils<IFrontDocumentUtils> front;
    IDocument* document = front ? front->GetFrontDocument() : nullptr;
    if (!prefs || !file || !output || !document) return Failed(host, QStringLiteral("no PDF export"));
    if (!ReadSettings(*prefs, o)) return Failed(host, QStringLiteral("the job options could not be read"));
    file->Set(File(o.at(QStringLiteral("--out"))));
    InterfacePtr<IPageList> pageList(document);
    if (!pageList) return Failed(host, QStringLiteral("the document has no pages"));
    UIDList pages(GetDataBase(document));
    // A --range is parsed by the page list itself into page UIDs; without one, every page goes in,
    // in document order.
    if (o.count(QStringLiteral("--range"))) {
        if (pageList->ParsePageRange(Pm(o.at(QStringLiteral("--range"))), pages) != kSuccess)
            return Failed(host, QStringLiteral("the page range could not be read"));
    } else {
        for (std::int32_t i = 0; i < pageList->GetPageCount(); ++i) pages.Append(pageList->GetNthPageUID(i));
    }
    // The spreads flag is read back from the prefs, so spreads set by either the job options or
    // --spreads take effect.
    output->InitializeFrom(pages, prefs->GetExportSpreads());
    output->SetName(document->GetName());
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess) return Failed(host, QStringLiteral("PDF export failed"));
    return 0;
}

int ExportBook(Host& host, const std::map<QString, QString>& o, const QString& bookPath) {
    {
        // The book export command here is given only the book data, so the PDF settings go in
        // first through a separate preferences command. The inner block releases that command's
        // interfaces before the export starts.
        InterfacePtr<ICommand> setPrefs(CmdUtils::CreateCommand(kSetPDFExportPrefsCmdClass));
        InterfacePtr<IPDFExportPrefs> prefs(setPrefs.get());
        if (!prefs) return Failed(host, QStringLiteral("no PDF export preferences"));
        if (!ReadSettings(*prefs, o)) return Failed(host, QStringLiteral("the job options could not be read"));
        if (CmdUtils::ProcessCommand(setPrefs.get()) != kSuccess)
            return Failed(host, QStringLiteral("the PDF export preferences could not be set"));
    }
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kBookExportCmdClass));
    InterfacePtr<IBookExportData> data(command.get());
    if (!data) return Failed(host, QStringLiteral("no book export"));
    data->SetBookFile(File(bookPath));
    data->SetWholeBook(true);
    data->SetOutputFile(File(o.at(QStringLiteral("--out"))), true);
    data->SetExportFormat(kPDFExportFormat);
    data->SetUIFlags(kAllExportUIFlags);
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess) return Failed(host, QStringLiteral("book export failed"));
    return 0;
}

}  // namespace

int RunExportPdf(const QStringList& arguments) {
    QString path, error;
    std::map<QString, QString> o;
    if (!Split(arguments, {QStringLiteral("--joboptions"), QStringLiteral("--out"), QStringLiteral("--range")},
               {QStringLiteral("--spreads")}, path, o, &error))
        return Usage(error);
    if (!o.count(QStringLiteral("--joboptions")) || !o.count(QStringLiteral("--out")))
        return Usage(QStringLiteral("export-pdf needs --joboptions FILE and --out PDF"));
    // A book exports all its chapters, so a page range is refused as bad usage before any host is
    // made.
    if (sdk::Runtime::IsBookFile(path) && o.count(QStringLiteral("--range")))
        return Usage(QStringLiteral("--range is for documents; a book exports its chapters"));
    const std::unique_ptr<Host> host = OpenHost(path);
    if (!host) return 1;
    // The PDF replaces no input: the document or book, its chapters, the job options.
    QStringList inputs{path, o.at(QStringLiteral("--joboptions"))};
    // For an active book, its chapter paths join the inputs that CheckOutputFile guards, so the
    // PDF cannot overwrite a chapter either.
    if (sdk::BookBoss* book = host->GetRuntime().ActiveBook()) inputs << book->Model().Chapters();
    if (!CheckOutputFile(o.at(QStringLiteral("--out")), inputs, &error)) {
        std::fprintf(stderr, "layout-host: %s\n", error.toUtf8().constData());
        return 1;
    }
    // The host applies a few of a preset's settings: say which others would have changed the PDF.
    JobOptions preset;
    // This read only drives the warning: if the preset cannot be read here, nothing is printed,
    // and the export's own read decides the outcome. The list of unapplied keys goes to stderr and
    // never changes the exit code.
    if (ReadJobOptionsFile(o.at(QStringLiteral("--joboptions")), preset, nullptr)) {
        const QStringList unapplied = UnappliedJobOptionKeys(preset);
        if (!unapplied.isEmpty())
            std::fprintf(stderr, "layout-host: not applied from the job options: %s\n",
                         unapplied.join(QStringLiteral(" ")).toUtf8().constData());
    }
    return sdk::Runtime::IsBookFile(path) ? ExportBook(*host, o, path) : ExportDocument(*host, o);
}

int RunPackage(const QStringList& arguments) {
    QString path, error;
    std::map<QString, QString> o;
    if (!Split(arguments, {QStringLiteral("--out")}, {}, path, o, &error)) return Usage(error);
    if (!o.count(QStringLiteral("--out"))) return Usage(QStringLiteral("package needs --out FOLDER"));
    const std::unique_ptr<Host> host = OpenHost(path);
    if (!host) return 1;
    const bool book = sdk::Runtime::IsBookFile(path);
    // The packager class follows the input: a book packager for a book file, a document packager
    // otherwise, both created by class ID from the object model.
    InterfacePtr<IPackager> packager(static_cast<IPackager*>(
        CreateObject(GetObjectModelInstance(), book ? kBookPackagerClass : kDocumentPackagerClass, kPackagerIID)));
    if (!packager) return Failed(*host, QStringLiteral("no packager"));
    // The target is the session's active book or the front document; when the lookup finds
    // nothing, the target set is null.
    if (book) {
        InterfacePtr<IApplication> application(GetExecutionContextSession());
        packager->SetTarget(application ? application->GetActiveBook() : nullptr);
    } else {
        Utils<IFrontDocumentUtils> front;
        packager->SetTarget(front ? front->GetFrontDocument() : nullptr);
    }
    packager->SetDestination(File(o.at(QStringLiteral("--out"))));
    // The host's defaults for a package made by hand: fonts, graphics, updated links.
    packager->SetCopyFonts(true);
    packager->SetCopyLinkedGraphics(true);
    packager->SetUpdateGraphicLinks(true);
    if (packager->Package() != kSuccess) return Failed(*host, QStringLiteral("packaging failed"));
    // Only a document package gets a report; a book package is complete once Package() succeeds.
    if (!book) {
        InterfacePtr<IPackageReport> report(static_cast<IPackageReport*>(
            CreateObject(GetObjectModelInstance(), kPackageReportClass, kPackageReportIID)));
        if (!report || !report->WriteReport(packager.get(), 0, 0, true)) {
            // A package without its report is no package: the folder is new, so all of it goes.
            QDir(sdk::Text(packager->GetPackageFolder())).removeRecursively();
            return Failed(*host, QStringLiteral("the package report could not be written"));
        }
    }
    return 0;
}

}  // namespace host
