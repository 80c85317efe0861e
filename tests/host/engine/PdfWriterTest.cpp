/*
 * Exercises host::WritePdf end to end. Tests build or load documents, choose export settings,
 * write a PDF into the test folder, and read the result back through the enginetest helpers Info
 * and Tool, running pdftotext, pdftoppm, qpdf, pdffonts and pdfimages. Expected box strings are in
 * points with the origin at the lower left. Rendered pixels are taken at 72 dpi, so one pixel is
 * one point counted from the top left. Most cases reuse one output name, so each overwrites the
 * last, and the final test checks that DrawPdfPage and PdfPageSize match the PDF.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "EngineTest.h"
#include "host/model/Book.h"
#include "host/model/Document.h"
#include "host/pdf/PdfWriter.h"

using namespace enginetest;
using host::Document;
using host::PdfExportSettings;

namespace {

// Uses EXPECT rather than ASSERT, so a failed load is reported while the document is still
// returned and the test goes on.
Document Load(const QString& path) {
    Document d;
    QString error;
    EXPECT_TRUE(d.Load(path, &error)) << error.toStdString();
    return d;
}

// Writes the pages and fails the test on an error.
void Export(const std::vector<host::PdfPart>& parts, const PdfExportSettings& s, const QString& out) {
    // An ASSERT inside a void helper only returns from the helper, so on failure the calling test
    // goes on and its later checks fail as well.
    NeedGui();
    QString error;
    ASSERT_TRUE(host::WritePdf(parts, s, "Proof", out, &error)) << error.toStdString();
}

// A facing document whose pages each say "page N".
Document Numbered(int count) {
    Document d;
    // Pages of 432 x 648 pt with facing on, so page 1 is a right-hand page and pages 2 and 3 can
    // form a spread.
    d.pageSize = QSizeF(432, 648);
    d.facingPages = true;
    d.pages.clear();
    for (int i = 0; i < count; ++i) {
        host::Item text;
        text.fontFamily = "DejaVu Sans";
        text.fontStyle = "Book";
        text.frame = QRectF(36, 36, 300, 40);
        // The number is joined to the words so pdftotext yields one searchable token, e.g.
        // "page3marker" for index 2.
        text.text = QStringLiteral("page%1marker").arg(i + 1);
        d.pages.push_back(host::Page{{text}});
    }
    return d;
}

// first and last are one-based page numbers for pdftotext's -f and -l. A first of 0 extracts every
// page, and "-" sends the text to standard output.
QString Text(const QString& pdf, int first = 0, int last = 0) {
    QStringList args;
    if (first) args << "-f" << QString::number(first) << "-l" << QString::number(last);
    return Tool("pdftotext", args << pdf << "-");
}

}  // namespace

TEST(PdfWriter, BoxesFollowTheBleedOnEachSideOfFacingPages) {
    const Document d = Load(Sample("Brochure.lhd"));
    PdfExportSettings s;
    // The expected boxes read these edges as top 3, bottom 4, inside 5 and outside 6, so the 612 x
    // 792 page grows to 623 x 799.
    s.bleed = host::Edges{3, 4, 5, 6};
    s.pdfVersion = "1.4";
    const QString out = InFolder("boxes.pdf");
    Export({{&d, {0, 1}}}, s, out);
    const PdfInfo info = Info(out);
    EXPECT_EQ(info.pages, 2);
    EXPECT_EQ(info.version, "1.4");
    EXPECT_EQ(info.title, "Proof");
    ASSERT_EQ(info.boxes.size(), 2u);
    // Page 1 is a right-hand page: inside on the left.
    EXPECT_EQ(info.boxes[0].size, "623 x 799 pts");
    EXPECT_EQ(info.boxes[0].media, "0.00 0.00 623.00 799.00");
    // Trim starts 5 in from the left (the inside) and 4 up from the bottom. The origin is the
    // lower left, so the 3 pt top bleed is 799 - 796.
    EXPECT_EQ(info.boxes[0].trim, "5.00 4.00 617.00 796.00");
    EXPECT_EQ(info.boxes[0].bleed, "0.00 0.00 623.00 799.00");
    // Page 2 is a left-hand page: outside on the left.
    EXPECT_EQ(info.boxes[1].trim, "6.00 4.00 618.00 796.00");
    EXPECT_EQ(info.boxes[1].bleed, "0.00 0.00 623.00 799.00");
}

TEST(PdfWriter, PagesMakeRoomForBleedSlugAndMarks) {
    const Document d = Load(Sample("Brochure.lhd"));  // bleed 9, slug 18 on every side
    struct Case {
        const char* what;
        void (*set)(PdfExportSettings&);
        const char *size, *trim, *bleed, *version;
    };
    // Worked from the 612 x 792 page. Document bleed adds 9 a side (630 x 810). Marks need 18
    // beyond their offset, which is 9 with the bleed on, so trim moves 27 in (666 x 846) and the
    // bleed box sits 9 outside it. An offset of 20 with no bleed puts trim 38 in, with bleed on
    // trim. An 18 pt slug sets the media without marks; with marks it fits inside their 27 pt
    // room.
    const Case cases[] = {
        {"no bleed, no marks", [](PdfExportSettings&) {}, "612 x 792 pts", "0.00 0.00 612.00 792.00", "0.00 0.00 612.00 792.00", "1.6"},
        {"document bleed", [](PdfExportSettings& s) { s.useDocumentBleed = true; },
         "630 x 810 pts", "9.00 9.00 621.00 801.00", "0.00 0.00 630.00 810.00", "1.6"},
        {"crop marks outside the document bleed", [](PdfExportSettings& s) { s.useDocumentBleed = true; s.cropMarks = true; },
         "666 x 846 pts", "27.00 27.00 639.00 819.00", "18.00 18.00 648.00 828.00", "1.6"},
        {"marks at a larger offset", [](PdfExportSettings& s) { s.pageInfo = true; s.marksOffset = 20; s.pdfVersion = "1.7"; },
         "688 x 868 pts", "38.00 38.00 650.00 830.00", "38.00 38.00 650.00 830.00", "1.7"},
        {"slug beyond the bleed", [](PdfExportSettings& s) { s.useDocumentBleed = true; s.includeSlug = true; },
         "648 x 828 pts", "18.00 18.00 630.00 810.00", "9.00 9.00 639.00 819.00", "1.6"},
        {"slug and marks", [](PdfExportSettings& s) { s.useDocumentBleed = true; s.includeSlug = true; s.registrationMarks = true; },
         "666 x 846 pts", "27.00 27.00 639.00 819.00", "18.00 18.00 648.00 828.00", "1.6"},
    };
    for (const Case& c : cases) {
        PdfExportSettings s;
        // Each row's lambda changes only what it names; everything else keeps the
        // PdfExportSettings defaults.
        c.set(s);
        const QString out = InFolder("room.pdf");
        Export({{&d, {0}}}, s, out);
        const PdfInfo info = Info(out);
        ASSERT_EQ(info.boxes.size(), 1u) << c.what;
        EXPECT_EQ(info.boxes[0].size, c.size) << c.what;
        EXPECT_EQ(info.boxes[0].trim, c.trim) << c.what;
        EXPECT_EQ(info.boxes[0].bleed, c.bleed) << c.what;
        EXPECT_EQ(info.version, c.version) << c.what;
    }
}

TEST(PdfWriter, FractionalPageSizesKeepExactBoxes) {
    Document d = Numbered(1);
    d.pageSize = QSizeF(595.28, 841.89);  // A4
    PdfExportSettings s;
    // A fractional bleed on a fractional page: 595.28 + 2 * 8.5 gives 612.28 wide.
    s.bleed = host::Edges{8.5, 8.5, 8.5, 8.5};
    const QString out = InFolder("a4.pdf");
    Export({{&d, {0}}}, s, out);
    const PdfInfo info = Info(out);
    ASSERT_EQ(info.boxes.size(), 1u);
    EXPECT_EQ(info.boxes[0].size, "612.28 x 858.89 pts");
    const QStringList media = info.boxes[0].media.split(' '), trim = info.boxes[0].trim.split(' ');
    ASSERT_EQ(media.size(), 4);
    ASSERT_EQ(trim.size(), 4);
    // Compares offsets rather than exact strings. Trim lies 8.5 inside media on the left and
    // bottom (+8.5) and on the right and top (-8.5), to within 0.01 pt.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(trim[i].toDouble() - media[i].toDouble(), i < 2 ? 8.5 : -8.5, 0.01) << i;
    EXPECT_EQ(info.boxes[0].bleed, info.boxes[0].media);
    EXPECT_TRUE(Text(out).contains("page1marker"));
}

TEST(PdfWriter, EachMarkIsDrawnWhereItBelongsInTheRegistrationColourOrProcessInks) {
    const Document d = Load(Sample("Brochure.lhd"));  // bleed 9, so marks start 9 pt out and the media reaches 27 pt out
    // Points (top-left, in points of the 666 x 846 page) that only one kind of mark covers; the
    // colour bar starts beside the crop mark's line at 27 pt: cyan first, black fourth.
    const QPoint crop(27, 9), registration(333, 9), bleedMark(12, 18), cyanBar(33, 9), blackBar(63, 9);
    struct Case {
        const char* what;
        // Points at the one bool setting a row turns on. It is applied as s.*c.mark, so every row
        // shares one loop.
        bool PdfExportSettings::*mark;
        std::vector<QPoint> dark;
        const char* content;  // in the page's marks, as qpdf shows them uncompressed
    };
    const Case cases[] = {
        {"crop marks", &PdfExportSettings::cropMarks, {crop}, "/LhAll CS 1 SCN"},
        {"registration marks", &PdfExportSettings::registrationMarks, {registration}, "/LhAll CS 1 SCN"},
        {"bleed marks", &PdfExportSettings::bleedMarks, {bleedMark}, "/LhAll CS 1 SCN"},
        {"colour bars", &PdfExportSettings::colorBars, {cyanBar, blackBar}, "0 0 0 1 k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PdfExportSettings s;
        s.useDocumentBleed = true;
        // A 2 pt line is two pixels wide at 72 dpi, enough to sample.
        s.marksWeight = 2;
        s.*c.mark = true;
        const QString out = InFolder("marks.pdf");
        Export({{&d, {0}}}, s, out);
        EXPECT_TRUE(Tool("qpdf", {"--check", out}).contains("No syntax or stream encoding errors"));
        const QString plain = Tool("qpdf", {"--qdf", "--object-streams=disable", out, "-"});
        // Marks drawn in the LhAll colour space need a separation named All over DeviceCMYK. The
        // colour bar row uses process black instead, so the check is waived when its content lacks
        // LhAll.
        EXPECT_TRUE(plain.simplified().contains("/Separation /All /DeviceCMYK") || !QByteArray(c.content).contains("LhAll"));
        EXPECT_TRUE(plain.contains(c.content));
        // At 72 dpi one pixel is one point, so the QPoint positions map straight to pixels of
        // marks.ppm.
        Tool("pdftoppm", {"-r", "72", "-singlefile", out, InFolder("marks")});
        const QByteArray ppm = Read(InFolder("marks.ppm"));
        const QList<QByteArray> header = ppm.left(20).split('\n');
        ASSERT_GE(header.size(), 3);
        ASSERT_EQ(header[1], "666 846");
        // The P6 header is three text lines (magic, "666 846", maximum value), each ending in a
        // newline, so pixel data begins after their lengths plus 3.
        const int offset = header[0].size() + header[1].size() + header[2].size() + 3;
        // Pixel (x, y) starts (y * 666 + x) * 3 bytes into the data; i picks red, green or blue.
        const auto rgb = [&](QPoint p, int i) { return static_cast<unsigned char>(ppm.at(offset + (p.y() * 666 + p.x()) * 3 + i)); };
        // Every sample point is checked in every row. Points of the chosen mark must be dark and
        // all others pure white, which shows each mark is drawn only in its own place.
        for (const QPoint& p : {crop, registration, bleedMark, cyanBar, blackBar}) {
            const bool dark = std::find(c.dark.begin(), c.dark.end(), p) != c.dark.end();
            // Cyan is low in red and high in blue, so the cyan patch is tested channel by channel
            // rather than as dark.
            if (p == cyanBar && dark) {
                EXPECT_LT(rgb(p, 0), 100);
                EXPECT_GT(rgb(p, 2), 150) << "cyan at " << p.x() << "," << p.y();
            } else if (dark) {
                for (int i = 0; i < 3; ++i) EXPECT_LT(rgb(p, i), 100) << "at " << p.x() << "," << p.y();
            } else {
                for (int i = 0; i < 3; ++i) EXPECT_EQ(rgb(p, i), 255) << "leaves " << p.x() << "," << p.y() << " blank";
            }
        }
    }
}

TEST(PdfWriter, MarksOnSmallPagesKeepApartAndSayWhatWasShortened) {
    struct Case {
        const char* what;
        QSizeF size;
        const char* pageInfo;  // what pdftotext finds of it
        QStringList notes;
    };
    // A letter page fits the full line. Smaller pages drop the time, then the date. At 60 pt wide
    // the colour bar keeps 2 of its 12 patches and only the page number remains. Each shortening
    // is reported in stats.notes.
    const Case cases[] = {
        {"a letter page", QSizeF(612, 792), "Business card Page 1", {}},
        {"a card", QSizeF(252, 144), "Business card Page 1 20",
         {"the page information shortened without the time to fit beside the marks"}},
        {"a narrow card", QSizeF(200, 100), "Business card Page 1 ",
         {"the page information shortened without the date and time to fit beside the marks"}},
        {"a 60 pt square", QSizeF(60, 60), "1",
         {"the colour bar shortened to 2 of its 12 patches on a page 60 pt wide",
          "the page information shortened to the page number alone to fit beside the marks"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d = Document::NewNamed("Business card");
        d.pageSize = c.size;
        PdfExportSettings s;
        s.bleed = host::Edges{9, 9, 9, 9};
        // Turns on every mark and the page information at once, with the 9 pt bleed that the word
        // bounds below assume.
        s.cropMarks = s.bleedMarks = s.registrationMarks = s.colorBars = s.pageInfo = true;
        const QString out = InFolder("small.pdf");
        NeedGui();
        QString error;
        host::PdfWriteStats stats;
        ASSERT_TRUE(host::WritePdf({{&d, {0}}}, s, "Small", out, &error, &stats)) << error.toStdString();
        EXPECT_EQ(stats.notes, c.notes);
        // Each word of the page information lies below the bleed, right of the crop mark and left
        // of the registration target in the middle of the band; the trim starts 27 pt in.
        const QString words = Tool("pdftotext", {"-bbox", out, "-"});
        // pdftotext -bbox reports each word with its box measured from the top left. Groups 1 to 4
        // are xMin, yMin, xMax and yMax, and group 5 is the word.
        QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        QString found;
        for (auto m = word.globalMatch(words); m.hasNext();) {
            const auto w = m.next();
            found += w.captured(5) + ' ';
            EXPECT_GT(w.captured(1).toDouble(), 27) << w.captured(5).toStdString();
            // Worked for the 252 x 144 card: words must sit between x 27 and 27 + 126 - 9 = 144,
            // and below y 27 + 144 + 9 = 180.
            EXPECT_LT(w.captured(3).toDouble(), 27 + c.size.width() / 2 - 9) << w.captured(5).toStdString();
            EXPECT_GT(w.captured(2).toDouble(), 27 + c.size.height() + 9) << w.captured(5).toStdString();
        }
        EXPECT_TRUE(found.contains(c.pageInfo)) << found.toStdString();
        EXPECT_TRUE(Tool("qpdf", {"--check", out}).contains("No syntax or stream encoding errors"));
    }
}

TEST(PdfWriter, TheSlugShowsWhenIncludedAndNothingOutsideIsWritten) {
    Document d = Numbered(1);
    d.facingPages = false;
    d.pageSize = QSizeF(300, 300);
    // A 36 pt slug on every side of a single 300 x 300 page.
    d.slug = host::Edges{36, 36, 36, 36};
    const auto text = [](const char* what, QRectF frame) {
        host::Item t;
        t.fontFamily = "DejaVu Sans";
        t.fontStyle = "Book";
        t.fontSize = 10;
        t.frame = frame;
        t.text = what;
        return t;
    };
    // slugmarker lies 30 pt above the page, inside the slug. farmarker lies 80 pt above, beyond
    // the slug. edgemarker starts 10 pt before the right edge and runs past it.
    d.pages[0].items = {text("slugmarker", QRectF(20, -30, 200, 20)), text("farmarker", QRectF(20, -80, 200, 20)),
                        text("edgemarker", QRectF(290, 100, 200, 20))};
    const auto rect = [](QRectF frame) {
        host::Item r;
        r.kind = host::Item::Kind::Rect;
        r.frame = frame;
        r.fill = Qt::black;
        return r;
    };
    d.pages[0].items.push_back(rect(QRectF(100, -20, 40, 10)));  // in the slug
    d.pages[0].items.push_back(rect(QRectF(-60, 150, 420, 10)));  // crosses the edge of what is shown
    struct Case {
        const char* what;
        bool slug;
        const char* shown;
        const char* absent;
        std::vector<QPoint> dark, blank;  // in points of the rendered page
    };
    // The trim starts 36 pt in with the slug, 24 pt (the marks' room) without.
    const Case cases[] = {
        {"slug included", true, "slugmarker", "farmarker", {QPoint(150, 20), QPoint(2, 191)}, {QPoint(150, 10)}},
        {"slug left out", false, "edgem", "slugmarker", {QPoint(30, 179)}, {QPoint(126, 8), QPoint(18, 179)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PdfExportSettings s;
        s.includeSlug = c.slug;
        s.cropMarks = true;
        const QString out = InFolder("slug.pdf");
        Export({{&d, {0}}}, s, out);
        const QString all = Text(out);
        EXPECT_TRUE(all.contains(c.shown)) << all.toStdString();
        EXPECT_FALSE(all.contains(c.absent)) << all.toStdString();
        // farmarker lies beyond even the slug, so no case may write it.
        EXPECT_FALSE(all.contains("farmarker")) << all.toStdString();
        // -gray gives a PGM with one byte per pixel, read like the PPM above but with its width
        // taken from the header.
        Tool("pdftoppm", {"-gray", "-r", "72", "-singlefile", out, InFolder("slug")});
        const QByteArray pgm = Read(InFolder("slug.pgm"));
        const QList<QByteArray> header = pgm.left(20).split('\n');
        ASSERT_GE(header.size(), 3);
        const int width = header[1].split(' ')[0].toInt();
        const int offset = header[0].size() + header[1].size() + header[2].size() + 3;
        const auto gray = [&](QPoint p) { return static_cast<unsigned char>(pgm.at(offset + p.y() * width + p.x())); };
        for (const QPoint& p : c.dark) EXPECT_LT(gray(p), 100) << p.x() << "," << p.y();
        for (const QPoint& p : c.blank) EXPECT_EQ(gray(p), 255) << p.x() << "," << p.y();
    }
}

TEST(PdfWriter, TheWriterWorksFileToFileWithObjectStreamsFromPdf15) {
    const Document d = Numbered(3);
    // Object streams need PDF 1.5, so only the 1.6 file should have compressed cross-reference
    // entries.
    for (const char* version : {"1.4", "1.6"}) {
        SCOPED_TRACE(version);
        PdfExportSettings s;
        s.pdfVersion = version;
        s.cropMarks = true;
        const QString out = InFolder("streams.pdf");
        Export({{&d, {0, 1, 2}}}, s, out);
        EXPECT_TRUE(Tool("qpdf", {"--check", out}).contains("No syntax or stream encoding errors"));
        // The version strings are compared lexically, which orders these one-digit minor versions
        // correctly.
        EXPECT_EQ(Tool("qpdf", {"--show-xref", out}).contains("compressed; stream"), QByteArray(version) >= "1.5");
        EXPECT_EQ(Info(out).version, version);
        // Nothing of the work stays beside the output.
        EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"streams.pdf"});
    }
}

TEST(PdfWriter, TextIsEmbeddedInTheOrderGivenWithThePageInfoLine) {
    const Document d = Load(Sample("Brochure.lhd"));
    PdfExportSettings s;
    s.pageInfo = s.cropMarks = s.bleedMarks = s.registrationMarks = s.colorBars = true;
    s.useDocumentBleed = true;
    const QString out = InFolder("order.pdf");
    // The part lists index 1 before index 0, so the PDF's first page is the document's page 2.
    Export({{&d, {1, 0}}}, s, out);

    const QString all = Text(out);
    ASSERT_GE(all.indexOf("Programme"), 0) << all.toStdString();
    ASSERT_GE(all.indexOf("Harbour Lights"), 0) << all.toStdString();
    EXPECT_LT(all.indexOf("Programme"), all.indexOf("Harbour Lights"));
    // The page information line names the file, the source page number and today's date as
    // yyyy-MM-dd.
    EXPECT_TRUE(Text(out, 1, 1).simplified().contains("Brochure.lhd Page 2 " + QDate::currentDate().toString("yyyy-MM-dd")));
    EXPECT_TRUE(Text(out, 2, 2).simplified().contains("Brochure.lhd Page 1 "));

    const QStringList lines = Tool("pdffonts", {out}).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2);
    QStringList names;
    // mid(2) skips the column header and the dashed rule of pdffonts.
    for (const QString& line : lines.mid(2)) {
        const QStringList cells = line.simplified().split(' ');
        ASSERT_GE(cells.size(), 6);
        names << cells[0];
        // Cells are counted from the end because the type column can hold spaces. The last two
        // cells are the object number and generation, then come uni, sub and emb.
        EXPECT_EQ(cells[cells.size() - 5], "yes") << line.toStdString();  // embedded
        EXPECT_EQ(cells[cells.size() - 4], "yes") << line.toStdString();  // a subset, by its name
        // A subset font carries a tag of six capital letters and a '+' before its name.
        EXPECT_TRUE(QRegularExpression("^[A-Z]{6}\\+").match(cells[0]).hasMatch()) << line.toStdString();
    }
    // Each family appears once, so the pages share one embedded subset per font.
    EXPECT_EQ(names.filter("DejaVuSans").size(), 1) << names.join(' ').toStdString();
    EXPECT_EQ(names.filter("LiberationSerif").size(), 1) << names.join(' ').toStdString();

    // The linked image is on the cover, now the second page, at its own size.
    const QStringList images = Tool("pdfimages", {"-list", out}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(images.size(), 1) << images.join('\n').toStdString();
    const QStringList cells = images[0].simplified().split(' ');
    // pdfimages -list columns start with page, number, type, width and height. The single image is
    // on output page 2 at 48 x 32 pixels.
    EXPECT_EQ(cells[0], "2");
    EXPECT_EQ(cells[3], "48");
    EXPECT_EQ(cells[4], "32");
}

TEST(PdfWriter, SpreadsPutFacingPagesSideBySideOncePerSpread) {
    const Document d = Numbered(3);
    PdfExportSettings s;
    s.spreads = true;
    const QString out = InFolder("spreads.pdf");
    Export({{&d, {0, 1, 2}}}, s, out);
    PdfInfo info = Info(out);
    // Three facing pages make two PDF pages: page 1 alone as a right-hand page, then pages 2 and 3
    // side by side at 2 * 432 = 864 pt.
    ASSERT_EQ(info.pages, 2);
    EXPECT_EQ(info.boxes[0].size, "432 x 648 pts");
    EXPECT_EQ(info.boxes[1].size, "864 x 648 pts");
    // There is no bleed by default, so trim spans the whole spread.
    EXPECT_EQ(info.boxes[1].trim, "0.00 0.00 864.00 648.00");
    EXPECT_TRUE(Text(out, 2, 2).contains("page2marker"));
    EXPECT_TRUE(Text(out, 2, 2).contains("page3marker"));

    // Asking for one page of a spread writes the spread.
    Export({{&d, {2}}}, s, out);
    info = Info(out);
    ASSERT_EQ(info.pages, 1);
    EXPECT_EQ(info.boxes[0].size, "864 x 648 pts");

    s.spreads = false;
    // Without spreads each index is one page, written in the reversed order given.
    Export({{&d, {2, 1, 0}}}, s, out);
    info = Info(out);
    ASSERT_EQ(info.pages, 3);
    EXPECT_TRUE(Text(out, 1, 1).contains("page3marker"));
    EXPECT_TRUE(Text(out, 3, 3).contains("page1marker"));
}

TEST(PdfWriter, BookPartsFollowEachOtherInBookOrder) {
    host::Book book;
    ASSERT_TRUE(book.Load(Sample("Travels.lhb"), nullptr));
    std::vector<Document> chapters;
    for (const QString& path : book.Chapters()) chapters.push_back(Load(path));
    std::vector<host::PdfPart> parts;
    // Pointers into chapters are taken only after the vector is full, since a later push_back
    // could move the documents and leave the parts dangling.
    for (const Document& chapter : chapters) parts.push_back({&chapter, {0, 1}});
    const QString out = InFolder("book.pdf");
    Export(parts, PdfExportSettings(), out);
    // Two pages from each of the three chapters.
    EXPECT_EQ(Info(out).pages, 6);
    const QString text = Text(out);
    const int one = text.indexOf("Chapter 1"), two = text.indexOf("Chapter 2"), three = text.indexOf("Chapter 3");
    EXPECT_GE(one, 0);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    // Output page 4 is the second page of the second chapter.
    EXPECT_TRUE(Text(out, 4, 4).contains("Text of chapter 2, page 2."));
}

TEST(PdfWriter, FailuresExplainAndLeaveAnEarlierFileAlone) {
    NeedGui();
    Document brochure = Load(Sample("Brochure.lhd"));
    Document missing = brochure;
    // Each copy of the brochure repoints the cover's third item, the linked image, to break it in
    // a different way.
    missing.pages[0].items[2].linkPath = InFolder("gone.png");
    missing.pages[0].items[2].link = "gone.png";
    Write(InFolder("broken.png"), "this is no image");
    Document unreadable = brochure;
    unreadable.pages[0].items[2].linkPath = InFolder("broken.png");
    unreadable.pages[0].items[2].link = "broken.png";

    const QByteArray logo = Read(Sample("Links/logo.png"));
    Write(InFolder("logo.png"), logo);
    Document own = brochure;
    own.pages[0].items[2].linkPath = InFolder("logo.png");
    // A bare PPM header claiming 20000 x 20000, i.e. 400000000 pixels, above the 100000000 the
    // writer accepts.
    Write(InFolder("huge.ppm"), "P6\n20000 20000\n255\n");
    Document huge = brochure;
    huge.pages[0].items[2].linkPath = InFolder("huge.ppm");
    huge.pages[0].items[2].link = "huge.ppm";

    struct Case {
        const char* what;
        std::vector<host::PdfPart> parts;
        QString out;
        const char* reason;
    };
    const QString out = InFolder("kept.pdf");
    const Case cases[] = {
        {"missing link", {{&missing, {0}}}, out, "gone.png is missing"},
        {"unreadable image", {{&unreadable, {0}}}, out, "cannot read the image broken.png"},
        {"no pages", {{&brochure, {}}}, out, "no pages"},
        {"page past the end", {{&brochure, {0, 2}}}, out, "has no page 3"},
        {"no folder", {{&brochure, {0}}}, InFolder("none/out.pdf"), "folder does not exist"},
        {"onto its own image", {{&own, {0}}}, InFolder("logo.png"), "it is the input"},
        {"an image beyond the pixels allowed", {{&huge, {0}}}, out, "20000 x 20000 pixels, more than the 100000000 allowed"},
    };
    for (const Case& c : cases) {
        // Each case first rewrites kept.pdf, so an unchanged "previous" shows that a failed export
        // leaves an existing file alone.
        Write(out, "previous");
        QString error;
        EXPECT_FALSE(host::WritePdf(c.parts, PdfExportSettings(), "T", c.out, &error)) << c.what;
        EXPECT_TRUE(error.contains(c.reason)) << c.what << ": " << error.toStdString();
        // Errors must fit on a single line.
        EXPECT_FALSE(error.contains('\n'));
        EXPECT_EQ(Read(out), "previous") << c.what;
        EXPECT_EQ(Read(InFolder("logo.png")), logo) << c.what;
        // No partial or hidden temporary PDF may remain beside kept.pdf after a failure.
        EXPECT_EQ(QDir(Folder()).entryList({"*.pdf*", ".*pdf*"}, QDir::Files | QDir::Hidden), QStringList{"kept.pdf"}) << c.what;
    }
}

TEST(PdfWriter, OnePageDrawsOntoAPainterAsThePdfHasIt) {
    NeedGui();
    const Document d = Load(Sample("Brochure.lhd"));
    PdfExportSettings s;
    s.useDocumentBleed = true;
    s.cropMarks = s.colorBars = true;
    s.marksWeight = 2;
    // Same size as the PDF page with bleed and crop marks: 612 + 2 * 27 by 792 + 2 * 27. An index
    // past the end gives an empty size.
    EXPECT_EQ(host::PdfPageSize(d, 0, s), QSizeF(666, 846));
    EXPECT_TRUE(host::PdfPageSize(d, 2, s).isEmpty());
    // The image is one page at one pixel per point, so the PDF tests' sample points carry over.
    QImage image(666, 846, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QString error;
    ASSERT_TRUE(host::DrawPdfPage(painter, d, 0, s, &error)) << error.toStdString();
    // A failed draw gives the same message the writer gives for a missing page.
    EXPECT_FALSE(host::DrawPdfPage(painter, d, 2, s, &error));
    EXPECT_TRUE(error.contains("has no page 3")) << error.toStdString();
    painter.end();
    // The crop mark, the cyan patch and the cover's fill where the PDF has them.
    EXPECT_LT(qGray(image.pixel(27, 9)), 100);
    // The cyan patch must equal pure process cyan converted to RGB, exactly.
    EXPECT_EQ(image.pixelColor(33, 9), QColor::fromCmykF(1, 0, 0, 0).toRgb());
    EXPECT_EQ(image.pixelColor(100, 100), QColor("#1f4e79"));
}
