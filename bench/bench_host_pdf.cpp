// Writing a 100-page document of text with every printer's mark on: pages per second, and
// the share of the time spent in the pass that sets the page boxes with qpdf. Then 10, 1,000 and
// 10,000 text pages exported by layout-host beside the same pages written by Ghostscript's
// pdfwrite from PostScript: peak memory (the writer's own: the export's peak less that of opening
// the document; qpdf's own peak rewriting the output file), pages per second and bytes per page,
// with the share of the bytes in content streams.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Passed to posix_spawnp so each child program runs with this process's environment, including the
// QT_QPA_PLATFORM value main may set.
extern char** environ;

// Defined before the qpdf headers, which read this macro when they are included.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "host/model/Document.h"
#include "host/pdf/PdfWriter.h"

namespace {

// Used both to build the document and to turn iterations into pages for the rate counters.
constexpr int kPages = 100;

// Facing pages with 9 pt of bleed on every edge; each page has a 24 pt title, two 9 pt columns of
// the body text repeated 12 times, and a 1 pt coloured rule.
host::Document HundredPages() {
    host::Document d;
    d.pageSize = QSizeF(612, 792);
    d.facingPages = true;
    d.bleed = host::Edges{9, 9, 9, 9};
    // Emptied so the document holds exactly the kPages pages built below, whatever a default
    // Document starts with.
    d.pages.clear();
    const QString body = QStringLiteral(
        "The harbour wakes before the town: ropes creak, gulls argue over the nets, and the first ferry "
        "sounds its horn across the water while the market stalls unfold along the quay. ");
    for (int p = 0; p < kPages; ++p) {
        host::Page page;
        host::Item title;
        title.fontFamily = QStringLiteral("Liberation Serif");
        title.fontStyle = QStringLiteral("Regular");
        title.fontSize = 24;
        title.frame = QRectF(54, 54, 504, 36);
        title.text = QStringLiteral("Chapter page %1").arg(p + 1);
        page.items.push_back(title);
        for (int column = 0; column < 2; ++column) {
            host::Item text;
            text.fontFamily = QStringLiteral("DejaVu Sans");
            text.fontStyle = QStringLiteral("Book");
            text.fontSize = 9;
            // Columns sit at x 54 and 54 + 258 = 312, each 246 wide, leaving a 12 pt gutter and
            // ending at 558, which is 612 − 54.
            text.frame = QRectF(54 + column * 258, 108, 246, 620);
            text.text = body.repeated(12);
            page.items.push_back(text);
        }
        host::Item rule;
        rule.kind = host::Item::Kind::Rect;
        // The rule runs at y 96, between the title frame (54 to 90) and the text columns that
        // start at 108.
        rule.frame = QRectF(54, 96, 504, 1);
        rule.fill = QColor(31, 78, 121);
        page.items.push_back(rule);
        d.pages.push_back(page);
    }
    return d;
}

void BM_WritePdf(benchmark::State& state) {
    const host::Document d = HundredPages();
    const host::PdfPart part = host::AllPages(d);
    host::PdfExportSettings settings;
    settings.useDocumentBleed = true;
    // Every printer's mark is turned on.
    settings.cropMarks = settings.bleedMarks = settings.registrationMarks = settings.colorBars = settings.pageInfo = true;
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("bench.pdf"));
    double draw = 0, boxes = 0;
    for (auto _ : state) {
        host::PdfWriteStats stats;
        QString error;
        // The same output file is overwritten on each iteration; a failure ends the benchmark with
        // the writer's message.
        if (!host::WritePdf({part}, settings, QStringLiteral("Bench"), out, &error, &stats)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        // The writer's stats are summed over all iterations so the share below is a ratio of
        // totals.
        draw += stats.drawSeconds;
        boxes += stats.boxSeconds;
    }
    state.SetItemsProcessed(state.iterations() * kPages);
    // kIsRate divides the page total by the elapsed time, which is wall-clock time because of
    // UseRealTime.
    state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * kPages), benchmark::Counter::kIsRate);
    // For example, 9 s drawing and 1 s in the box pass gives 0.1.
    state.counters["box_pass_share"] = boxes / (draw + boxes);
}
// Runs for at least 3 s, timed on the wall clock.
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// Runs a program to its end: its peak resident memory in MiB and its seconds; -1 when it failed.
double Run(const QStringList& command, double* seconds) {
    // The encoded bytes must outlive argv, whose entries point into their buffers.
    std::vector<QByteArray> bytes;
    for (const QString& a : command) bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr go to /dev/null so its output does not mix with the
    // benchmark's report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    // posix_spawnp searches PATH when argv[0] has no slash and returns a nonzero error number when
    // the spawn fails.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    struct rusage usage {};
    // wait4 reaps the child and fills its resource usage; a failed wait, a signal or a nonzero
    // exit status all give -1.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    // The time runs from just before the spawn to the reaping of the child.
    if (seconds) *seconds = timer.nsecsElapsed() / 1e9;
    // On Linux ru_maxrss is in kilobytes, so 204800 becomes 200 MiB.
    return usage.ru_maxrss / 1024.0;
}

// Escapes text for a PostScript string literal; backslashes go first so the ones added for
// parentheses are not doubled: "a(b)" becomes "a\(b\)".
QString Escape(QString line) {
    return line.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('('), QStringLiteral("\\(")).replace(QLatin1Char(')'), QStringLiteral("\\)"));
}

// Short text pages: a title and a paragraph.
host::Document TextPages(int count) {
    // The pages are cleared so the document holds exactly count pages.
    host::Document d = host::Document::NewNamed(QStringLiteral("Pages"));
    d.pages.clear();
    for (int p = 0; p < count; ++p) {
        host::Page page;
        host::Item title;
        title.fontFamily = QStringLiteral("Liberation Serif");
        title.fontSize = 24;
        title.frame = QRectF(54, 54, 504, 36);
        title.text = QStringLiteral("Chapter page %1").arg(p + 1);
        page.items.push_back(title);
        host::Item text;
        text.fontFamily = QStringLiteral("DejaVu Sans");
        text.fontStyle = QStringLiteral("Book");
        text.fontSize = 9;
        // 504 pt wide, the same width PostScript() wraps its lines to.
        text.frame = QRectF(54, 108, 504, 200);
        text.text = QStringLiteral("The harbour wakes before the town: ropes creak, gulls argue over the nets, and the "
                                   "first ferry sounds its horn across the water while the market stalls unfold.");
        page.items.push_back(text);
        d.pages.push_back(page);
    }
    return d;
}

// The same pages in PostScript for Ghostscript, broken into the lines the host draws.
QByteArray PostScript(const host::Document& d) {
    // The page size matches the 612 by 792 pages that PostScript() positions its text in.
    QByteArray ps = "%!PS-Adobe-3.0\n<< /PageSize [612 792] >> setpagedevice\n";
    for (const host::Page& page : d.pages) {
        // Relies on the order TextPages builds: the title first, then the paragraph.
        const host::Item& title = page.items[0];
        const host::Item& text = page.items[1];
        // PostScript measures from the bottom edge: the title frame's top sits 54 pt down, and its
        // baseline 22 pt lower, at 792 − 54 − 22 = 716.
        ps += "/Times-Roman findfont 24 selectfont 54 " + QByteArray::number(792 - 54 - 22) + " moveto (" +
              Escape(title.text).toLatin1() + ") show\n/Helvetica findfont 9 selectfont\n";
        // The paragraph is measured with the host's font at 9 pt so the lines break where the
        // host's lines would.
        QFont font(text.fontFamily);
        font.setPointSizeF(9);
        const QFontMetricsF metrics(font);
        QString line;
        // The first baseline is 9 pt below the frame top at 108: 792 − 108 − 9 = 675.
        double y = 792 - 108 - 9;
        for (const QString& word : text.text.split(QLatin1Char(' '))) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // Advances come in pixels at the font's DPI, so they are scaled to points: at 96 DPI,
            // 672 px is 504 pt. A single word wider than 504 still takes a line of its own,
            // because the break needs a non-empty line.
            if (metrics.horizontalAdvance(longer) * 72 / metrics.fontDpi() > 504 && !line.isEmpty()) {
                ps += "54 " + QByteArray::number(y) + " moveto (" + Escape(line).toLatin1() + ") show\n";
                // 11 pt of leading between baselines.
                y -= 11;
                line = word;
            } else {
                line = longer;
            }
        }
        // The last partial line is written before the page ends.
        ps += "54 " + QByteArray::number(y) + " moveto (" + Escape(line).toLatin1() + ") show\nshowpage\n";
    }
    return ps;
}

// The share of a PDF's bytes in its pages' content streams, as stored.
double ContentShare(const QString& pdf) {
    QPDF q;
    q.processFile(QFile::encodeName(pdf).constData());
    double bytes = 0;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(q).getAllPages())
        for (QPDFObjectHandle& stream : page.getPageContents()) bytes += stream.getDict().getKey("/Length").getIntValue();
    return bytes / QFileInfo(pdf).size();
}

void BM_PeakAndSizeBesideGhostscript(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // layout-host is looked up beside the benchmark, in ../bin relative to its directory.
    const QString host = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/layout-host");
    QTemporaryDir folder;
    const QString doc = folder.filePath(QStringLiteral("Pages.lhd")), ps = folder.filePath(QStringLiteral("pages.ps"));
    const QString out = folder.filePath(QStringLiteral("host.pdf")), peer = folder.filePath(QStringLiteral("gs.pdf"));
    const QString options = folder.filePath(QStringLiteral("Plain.joboptions"));
    {
        host::Document d = TextPages(count);
        QString error;
        QFile psFile(ps), optionsFile(options);
        if (!d.Save(doc, &error) || !psFile.open(QIODevice::WriteOnly) || !optionsFile.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the inputs");
            return;
        }
        psFile.write(PostScript(d));
        optionsFile.write("<< /CompatibilityLevel 1.6 >> setdistillerparams\n");
    }
    for (auto _ : state) {
        double seconds = 0, gsSeconds = 0;
        // Opening the document and quitting gives the baseline peak that writer_own_MiB subtracts.
        const double open = Run({host, QStringLiteral("--headless"), QStringLiteral("--open"), doc, QStringLiteral("--quit")}, nullptr);
        const double peak = Run({host, QStringLiteral("export-pdf"), doc, QStringLiteral("--joboptions"), options,
                                 QStringLiteral("--out"), out}, &seconds);
        // qpdf rewrites the host's output with generated object streams; its own peak is reported
        // on its own.
        const double qpdf = Run({QStringLiteral("qpdf"), QStringLiteral("--object-streams=generate"), out,
                                 folder.filePath(QStringLiteral("again.pdf"))}, nullptr);
        const double gs = Run({QStringLiteral("gs"), QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                               QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"), QStringLiteral("-o"), peer, ps}, &gsSeconds);
        // A Ghostscript failure is not fatal here; it only leaves the gs counters out.
        if (open < 0 || peak < 0 || qpdf < 0) {
            state.SkipWithError("layout-host or qpdf failed");
            return;
        }
        state.counters["peak_MiB"] = peak;
        // For example, a 310 MiB export peak less a 120 MiB opening peak gives 190 MiB.
        state.counters["writer_own_MiB"] = peak - open;
        state.counters["qpdf_own_MiB"] = qpdf;
        state.counters["pages_per_s"] = count / seconds;
        state.counters["bytes_per_page"] = static_cast<double>(QFileInfo(out).size()) / count;
        state.counters["content_share"] = ContentShare(out);
        if (gs >= 0) {  // Ghostscript is the peer, installed by ./run bench
            state.counters["gs_peak_MiB"] = gs;
            state.counters["gs_pages_per_s"] = count / gsSeconds;
            state.counters["gs_bytes_per_page"] = static_cast<double>(QFileInfo(peer).size()) / count;
        }
    }
}
// Each iteration spawns four programs and its counters replace the previous ones, so one iteration
// per size is run.
BENCHMARK(BM_PeakAndSizeBesideGhostscript)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // A platform already set in the environment is kept; otherwise no display is needed.
    // QGuiApplication is needed for the font metrics PostScript() uses.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
