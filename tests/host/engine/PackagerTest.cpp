/*
 * Tests packaging a saved document or a book into a new folder. PackageDocument and PackageBook
 * copy the document file, its linked graphics and its fonts according to PackageOptions, and fill
 * a PackageResult. WritePackageReport then turns that result into Instructions.txt, so it must run
 * after a successful packaging call. Brochure builds the shared input: a document saved in doc/
 * with one visible image, one hidden image and hidden text in an unavailable font. The tests check
 * folder contents, the links in the reloaded package, the report text, each option, non-fatal
 * missing items, and that failures write nothing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include "EngineTest.h"
#include "host/model/Book.h"
#include "host/model/Document.h"
#include "host/package/Packager.h"

using namespace enginetest;
using host::Document;
using host::PackageOptions;
using host::PackageResult;

namespace {

// The brochure saved in doc/ with its image in art/ (written "../art/logo.png"), plus a
// hidden image and hidden text in a font nobody has.
Document Brochure() {
    // Both folders must exist before the copies and the save below, or those steps fail.
    QDir().mkpath(InFolder("art"));
    QDir().mkpath(InFolder("doc"));
    QFile::copy(Sample("Links/logo.png"), InFolder("art/logo.png"));
    QFile::copy(Sample("Links/logo.png"), InFolder("art/hidden.png"));
    Document d;
    EXPECT_TRUE(d.Load(Sample("Brochure.lhd"), nullptr));
    // Item 2 of page 0 is the image; saving into doc/ stores this as "../art/logo.png", the form
    // the "links kept as written" case expects.
    d.pages[0].items[2].linkPath = InFolder("art/logo.png");
    // Copied after the link change, so the hidden image keeps item 2's other properties and gets
    // only its own hidden flag and link.
    host::Item hiddenImage = d.pages[0].items[2];
    hiddenImage.hidden = true;
    hiddenImage.linkPath = InFolder("art/hidden.png");
    host::Item hiddenText = d.pages[0].items[1];
    hiddenText.hidden = true;
    hiddenText.fontFamily = "Phantom Sans";
    // Appended to page 1 in this order, so hiddenText is that page's last item, which the "hidden
    // content included" case reads through items.back().
    d.pages[1].items.push_back(hiddenImage);
    d.pages[1].items.push_back(hiddenText);
    QString error;
    // Saving under doc/ is what the report's "Source:" line is checked against.
    EXPECT_TRUE(d.Save(InFolder("doc/Brochure.lhd"), &error)) << error.toStdString();
    return d;
}

// The name may contain a subfolder, such as "Links/logo.png".
bool Exists(const QString& folder, const QString& name) { return QFileInfo::exists(QDir(folder).filePath(name)); }

}  // namespace

TEST(Packager, CollectsTheDocumentItsLinksAndFontsWithAReport) {
    const Document d = Brochure();
    const QString folder = InFolder("Brochure Folder");
    PackageResult result;
    QString error;
    ASSERT_TRUE(host::PackageDocument(d, folder, PackageOptions(), result, &error)) << error.toStdString();
    ASSERT_TRUE(host::WritePackageReport(result, false, &error)) << error.toStdString();

    // Expected in name order, matching QDir's default name sort.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Brochure.lhd", "Document fonts", "Instructions.txt", "Links"}));
    // Only the visible image is copied; hidden.png stays out under default options.
    EXPECT_EQ(QDir(folder + "/Links").entryList(QDir::Files), QStringList{"logo.png"});
    // Two font files, matching "2 used": the hidden text's font does not count by default.
    EXPECT_EQ(QDir(folder + "/Document fonts").entryList(QDir::Files),
              QStringList({"DejaVuSans.ttf", "LiberationSerif-Regular.ttf"}));
    EXPECT_EQ(Read(folder + "/Links/logo.png"), Read(Sample("Links/logo.png")));

    Document packaged;
    ASSERT_TRUE(packaged.Load(folder + "/Brochure.lhd", &error)) << error.toStdString();
    // The stored link is relative to the package folder, and loading resolves linkPath to an
    // absolute path inside it.
    EXPECT_EQ(packaged.pages[0].items[2].link, "Links/logo.png");
    EXPECT_EQ(packaged.pages[0].items[2].linkPath, QDir(folder).absoluteFilePath("Links/logo.png"));
    EXPECT_EQ(packaged.pages.size(), d.pages.size());

    const QString report = QString::fromUtf8(Read(folder + "/Instructions.txt"));
    EXPECT_TRUE(report.contains("Fonts: 2 used, 0 missing")) << report.toStdString();
    // Fonts are listed one per line, indented two spaces, Liberation Serif before DejaVu Sans.
    EXPECT_TRUE(report.contains("  Liberation Serif Regular\n  DejaVu Sans Book\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("Links: 1 used, 0 missing")) << report.toStdString();
    // The report names the graphic's original location, not the packaged copy.
    EXPECT_TRUE(report.contains(InFolder("art/logo.png")));
    EXPECT_TRUE(report.contains("Source: " + InFolder("doc/Brochure.lhd")));
    // With nothing missing, no "Missing" section appears at all.
    EXPECT_FALSE(report.contains("Missing"));

    // A report is replaced only when asked.
    EXPECT_FALSE(host::WritePackageReport(result, false, &error));
    // The first report already exists, so writing again without overwrite fails; passing true
    // below replaces it.
    EXPECT_TRUE(error.contains("exists already"));
    EXPECT_TRUE(host::WritePackageReport(result, true, &error));
}

TEST(Packager, EachOptionDoesWhatItSays) {
    // Each case names itself, changes default options and checks one package; captureless lambdas
    // convert to these function pointers.
    struct Case {
        const char* what;
        void (*set)(PackageOptions&);
        void (*check)(const QString& folder, const Document& packaged, const PackageResult& result);
    };
    const Case cases[] = {
        {"fonts not copied", [](PackageOptions& o) { o.copyFonts = false; },
         [](const QString& f, const Document&, const PackageResult& r) {
             EXPECT_FALSE(Exists(f, "Document fonts"));
             // Fonts are still listed in the result even though no font folder is made.
             EXPECT_EQ(r.fonts.size(), 2u);  // still reported
         }},
        {"graphics not copied, links updated to the originals", [](PackageOptions& o) { o.copyLinkedGraphics = false; },
         [](const QString& f, const Document& p, const PackageResult&) {
             EXPECT_FALSE(Exists(f, "Links"));
             // Without copies, the link is rewritten to the original absolute path, which must
             // still resolve to a real file.
             EXPECT_EQ(p.pages[0].items[2].link, InFolder("art/logo.png"));
             EXPECT_TRUE(QFileInfo(p.pages[0].items[2].linkPath).isFile());
         }},
        {"links kept as written", [](PackageOptions& o) { o.updateGraphicLinks = false; },
         [](const QString& f, const Document& p, const PackageResult&) {
             EXPECT_TRUE(Exists(f, "Links/logo.png"));
             // The graphic is still copied, but the link keeps the text Save wrote relative to
             // doc/.
             EXPECT_EQ(p.pages[0].items[2].link, "../art/logo.png");
         }},
        {"user dictionary merged", [](PackageOptions&) {},
         [](const QString&, const Document& p, const PackageResult& r) {
             // Default options merge the user file written before the loop; "har-bour" is already
             // in the document and the blank line adds nothing, so only "quay-side" is new.
             EXPECT_EQ(p.hyphenationExceptions, QStringList({"har-bour", "lan-tern", "quay-side"}));
             EXPECT_EQ(r.addedHyphenation, QStringList{"quay-side"});
         }},
        {"document hyphenation only", [](PackageOptions& o) { o.useDocumentHyphenationOnly = true; },
         [](const QString&, const Document& p, const PackageResult& r) {
             // Only the document's own two exceptions remain, and nothing is recorded as added.
             EXPECT_EQ(p.hyphenationExceptions, QStringList({"har-bour", "lan-tern"}));
             EXPECT_TRUE(r.addedHyphenation.isEmpty());
         }},
        {"hidden content left out", [](PackageOptions&) {},
         [](const QString& f, const Document&, const PackageResult& r) {
             EXPECT_FALSE(Exists(f, "Links/hidden.png"));
             // Leaving the hidden text out also keeps "Phantom Sans" from being reported missing.
             EXPECT_TRUE(r.missingFonts.empty());
         }},
        {"hidden content included", [](PackageOptions& o) { o.includeHiddenContent = true; },
         [](const QString& f, const Document& p, const PackageResult& r) {
             EXPECT_TRUE(Exists(f, "Links/hidden.png"));
             EXPECT_EQ(p.pages[1].items.back().fontFamily, "Phantom Sans");
             ASSERT_EQ(r.missingFonts.size(), 1u);
             // The missing font's name is the family plus the "Regular" style.
             EXPECT_EQ(r.missingFonts[0].Name(), "Phantom Sans Regular");
         }},
        {"view report", [](PackageOptions& o) { o.viewReport = true; },
         [](const QString&, const Document&, const PackageResult& r) { EXPECT_TRUE(r.options.viewReport); }},
        {"interchange copy", [](PackageOptions& o) { o.includeInterchangeCopy = true; },
         [](const QString& f, const Document& p, const PackageResult& r) {
             const QByteArray json = Read(f + "/Brochure.json");
             EXPECT_TRUE(QJsonDocument::fromJson(json).isObject());
             // The four-space indent shows the interchange copy is pretty-printed, and it must
             // equal the reloaded package's ToJson byte for byte.
             EXPECT_TRUE(json.contains("\n    \"pages\": [\n"));
             EXPECT_EQ(json, p.ToJson());
             EXPECT_EQ(r.extras, QStringList{"Brochure.json"});
         }},
        {"PDF", [](PackageOptions& o) { o.includePdf = true; },
         [](const QString& f, const Document&, const PackageResult& r) {
             // Two PDF pages, one for each page of the brochure.
             EXPECT_EQ(Info(f + "/Brochure.pdf").pages, 2);
             EXPECT_EQ(r.extras, QStringList{"Brochure.pdf"});
             EXPECT_TRUE(r.pdfProblem.isEmpty()) << r.pdfProblem.toStdString();
         }},
    };
    NeedGui();
    const Document d = Brochure();
    // Written once before the loop, so every case sees the same user dictionary.
    Write(host::UserHyphenationFile(), "quay-side\nhar-bour\n\n");
    int n = 0;
    for (const Case& c : cases) {
        PackageOptions options;
        c.set(options);
        // Each case needs a fresh folder (package1, package2, ...) because packaging refuses a
        // folder that exists.
        const QString folder = InFolder(QStringLiteral("package%1").arg(++n));
        PackageResult result;
        QString error;
        ASSERT_TRUE(host::PackageDocument(d, folder, options, result, &error)) << c.what << ": " << error.toStdString();
        Document packaged;
        ASSERT_TRUE(packaged.Load(folder + "/Brochure.lhd", &error)) << c.what << ": " << error.toStdString();
        // Set after the asserts, which print c.what themselves, so failures inside check carry the
        // case name.
        SCOPED_TRACE(c.what);
        c.check(folder, packaged, result);
    }
}

TEST(Packager, MissingFontsAndLinksAreReportedNotFatal) {
    Document d = Brochure();
    // Item 1 now uses an unavailable family, and item 2 links to a file that was never created.
    d.pages[0].items[1].fontFamily = "Morvale Grotesk";
    d.pages[0].items[2].linkPath = InFolder("art/gone.png");
    const QString folder = InFolder("pkg");
    PackageResult result;
    QString error;
    ASSERT_TRUE(host::PackageDocument(d, folder, PackageOptions(), result, &error)) << error.toStdString();
    ASSERT_TRUE(host::WritePackageReport(result, false, &error));
    const QString report = QString::fromUtf8(Read(folder + "/Instructions.txt"));
    // Liberation Serif is still used on page 2.
    EXPECT_TRUE(report.contains("Fonts: 3 used, 1 missing\n")) << report.toStdString();
    // A missing font is named with its style, just as an available one is.
    EXPECT_TRUE(report.contains("Missing fonts:\n  Morvale Grotesk Regular\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("Missing links:\n  " + InFolder("art/gone.png") + "\n")) << report.toStdString();
    // The only visible link is missing, so no Links folder is created.
    EXPECT_FALSE(Exists(folder, "Links"));
    // Fonts that are available are still copied despite the missing ones.
    EXPECT_EQ(QDir(folder + "/Document fonts").entryList(QDir::Files),
              QStringList({"DejaVuSans.ttf", "LiberationSerif-Regular.ttf"}));
}

TEST(Packager, AnExistingFolderIsNeverTouched) {
    const Document d = Brochure();
    Write(InFolder("taken/keep.txt"), "mine");
    PackageResult result;
    QString error;
    EXPECT_FALSE(host::PackageDocument(d, InFolder("taken"), PackageOptions(), result, &error));
    EXPECT_TRUE(error.contains("exists already")) << error.toStdString();
    // The failed call left the existing folder's contents as they were.
    EXPECT_EQ(QDir(InFolder("taken")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"keep.txt"});
    EXPECT_FALSE(host::PackageDocument(d, InFolder("no/such/parent"), PackageOptions(), result, &error));
    // A missing parent also fails, and not even the first missing folder is created.
    EXPECT_FALSE(QFileInfo::exists(InFolder("no")));
}

TEST(Packager, ABookPackageHoldsEveryChapter) {
    host::Book book;
    ASSERT_TRUE(book.Load(Sample("Travels.lhb"), nullptr));
    const QString folder = InFolder("Travels Folder");
    PackageResult result;
    QString error;
    ASSERT_TRUE(host::PackageBook(book, folder, PackageOptions(), result, &error)) << error.toStdString();
    ASSERT_TRUE(host::WritePackageReport(result, false, &error));
    // Book and chapter names are stored relative to the package folder.
    EXPECT_EQ(result.bookFile, "Travels.lhb");
    EXPECT_EQ(result.documents, QStringList({"Chapter1.lhd", "Chapter2.lhd", "Chapter3.lhd"}));
    host::Book packaged;
    ASSERT_TRUE(packaged.Load(folder + "/Travels.lhb", &error)) << error.toStdString();
    ASSERT_EQ(packaged.Chapters().size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Each reloaded chapter path is absolute, inside the package folder.
        EXPECT_EQ(packaged.Chapters()[i], QDir(folder).absoluteFilePath(QStringLiteral("Chapter%1.lhd").arg(i + 1)));
        Document chapter;
        EXPECT_TRUE(chapter.Load(packaged.Chapters()[i], &error)) << error.toStdString();
    }
    // Fonts from all chapters share one folder, with each file copied once.
    EXPECT_EQ(QDir(folder + "/Document fonts").entryList(QDir::Files),
              QStringList({"DejaVuSans.ttf", "LiberationSerif-Regular.ttf"}));
    EXPECT_TRUE(QString::fromUtf8(Read(folder + "/Instructions.txt")).contains("Book: Travels.lhb"));

    // A chapter that does not load stops the package before anything is written.
    Write(InFolder("broken/Ch.lhd"), "{");
    // The book loads because it only lists the chapter; the invalid chapter "{" is read by
    // PackageBook.
    Write(InFolder("broken/B.lhb"), R"({"chapters": ["Ch.lhd"]})");
    ASSERT_TRUE(book.Load(InFolder("broken/B.lhb"), nullptr));
    EXPECT_FALSE(host::PackageBook(book, InFolder("broken pkg"), PackageOptions(), result, &error));
    // The error names the chapter that failed to load.
    EXPECT_TRUE(error.contains("Ch.lhd")) << error.toStdString();
    // The failure came before the package folder was created.
    EXPECT_FALSE(QFileInfo::exists(InFolder("broken pkg")));
}
