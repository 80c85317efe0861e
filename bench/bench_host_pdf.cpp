// Writing a 100-page document of text with every printer's mark on: pages per second, and
// the share of the time spent in the pass that sets the page boxes with qpdf.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "host/model/Document.h"
#include "host/pdf/PdfWriter.h"

namespace {

constexpr int kPages = 100;

host::Document HundredPages() {
    host::Document d;
    d.pageSize = QSizeF(612, 792);
    d.facingPages = true;
    d.bleed = host::Edges{9, 9, 9, 9};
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
            text.frame = QRectF(54 + column * 258, 108, 246, 620);
            text.text = body.repeated(12);
            page.items.push_back(text);
        }
        host::Item rule;
        rule.kind = host::Item::Kind::Rect;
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
    settings.cropMarks = settings.bleedMarks = settings.registrationMarks = settings.colorBars = settings.pageInfo = true;
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("bench.pdf"));
    double draw = 0, boxes = 0;
    for (auto _ : state) {
        host::PdfWriteStats stats;
        QString error;
        if (!host::WritePdf({part}, settings, QStringLiteral("Bench"), out, &error, &stats)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        draw += stats.drawSeconds;
        boxes += stats.boxSeconds;
    }
    state.SetItemsProcessed(state.iterations() * kPages);
    state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * kPages), benchmark::Counter::kIsRate);
    state.counters["box_pass_share"] = boxes / (draw + boxes);
}
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
