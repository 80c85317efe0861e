/*
 * Checks the document and book models against sample files and against files written into each
 * test's own folder. The document tests compare a loaded sample field by field. They feed Load
 * broken files and require a one-line error with the earlier document left as it was. They also
 * save to new places and reload to see links rewritten, and check untitled numbering and how pages
 * pair into spreads. The book tests load a chapter list, reorder and save it, load chapters in a
 * chosen order under a combined size bound, and reject bad book files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include "EngineTest.h"
#include "host/model/Book.h"
#include "host/model/Document.h"

using namespace enginetest;
using host::Document;
using host::Item;

// After Load the sample counts as both saved and unmodified, and FilePath is compared with the
// absolute form of the sample's path.
TEST(Document, LoadsTheSampleAsSaved) {
    Document d;
    QString error;
    ASSERT_TRUE(d.Load(Sample("Brochure.lhd"), &error)) << error.toStdString();
    EXPECT_TRUE(d.IsSaved());
    EXPECT_FALSE(d.IsModified());
    EXPECT_EQ(d.DisplayName(), "Brochure.lhd");
    EXPECT_EQ(d.FilePath(), QFileInfo(Sample("Brochure.lhd")).absoluteFilePath());
    EXPECT_EQ(d.pageSize, QSizeF(612, 792));
    EXPECT_TRUE(d.facingPages);
    EXPECT_EQ(d.bleed, (host::Edges{9, 9, 9, 9}));
    EXPECT_EQ(d.slug, (host::Edges{18, 18, 18, 18}));
    ASSERT_EQ(d.pages.size(), 2u);
    const std::vector<Item>& items = d.pages[0].items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, Item::Kind::Rect);
    EXPECT_EQ(items[0].fill, QColor("#1f4e79"));
    EXPECT_EQ(items[1].kind, Item::Kind::Text);
    EXPECT_EQ(items[1].fontFamily, "Liberation Serif");
    EXPECT_EQ(items[1].fontSize, 36);
    EXPECT_EQ(items[1].frame, QRectF(54, 60, 504, 60));
    EXPECT_EQ(items[2].kind, Item::Kind::Image);
    EXPECT_EQ(items[2].link, "Links/logo.png");
    // The stored link keeps the text written in the file, relative to the document, while linkPath
    // is resolved to the absolute path of a file that must exist.
    EXPECT_EQ(items[2].linkPath, QFileInfo(Sample("Links/logo.png")).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(items[2].linkPath).isFile());
    // Hyphenation exceptions come back as a list in file order.
    EXPECT_EQ(d.hyphenationExceptions, QStringList({"har-bour", "lan-tern"}));
}

// Each case writes its bytes under bad/ and first loads Letter.lhd into a fresh document. A failed
// Load can then be shown to change nothing: the JSON and the display name must match what was
// there before.
TEST(Document, BadFilesFailWithOneLineAndLeaveTheDocumentAlone) {
    struct Case {
        const char* what;
        // A null array is not the same as an empty one: isNull below tells "write nothing" apart
        // from "write an empty file".
        QByteArray json;  // null: no file at all
        const char* reason;
    };
    // letter opens a document without closing it. The malformed-JSON case uses the same bytes
    // alone, so it ends mid-object. The two limit cases append a pages list to it: kMaxPages
    // copies of "{}, " plus one "{}" make one page more than the limit, so a limit of 100000 gives
    // the 100001 in the message. The items case lists numbers, not objects, so its message shows
    // the item count is checked before any item is read.
    const QByteArray letter = R"({"pageSize": [612, 792], )";
    // Messages count pages and items from 1, so the second page's first item is "page 2 item 1",
    // and a key's name follows a dot after its place.
    const Case cases[] = {
        {"missing file", nullptr, "cannot open"},
        {"malformed JSON", "{\"pageSize\": [612, 792], ", "malformed JSON"},
        {"not an object", "[1, 2]", "JSON object"},
        {"page size of text", R"({"pageSize": "letter", "pages": [{}]})", "pageSize"},
        {"page size of one number", R"({"pageSize": [612], "pages": [{}]})", "pageSize"},
        {"zero page size", R"({"pageSize": [0, 792], "pages": [{}]})", "not a usable page size"},
        {"huge page size", R"({"pageSize": [612, 99999], "pages": [{}]})", "not a usable page size"},
        {"facing pages of text", R"({"pageSize": [612, 792], "facingPages": "yes", "pages": [{}]})", "facingPages"},
        {"negative bleed", R"({"pageSize": [612, 792], "bleed": {"top": -1}, "pages": [{}]})", "bleed"},
        {"no pages", R"({"pageSize": [612, 792], "pages": []})", "pages"},
        {"items not a list", R"({"pageSize": [612, 792], "pages": [{"items": 3}]})", "page 1.items"},
        {"unknown item", R"({"pageSize": [612, 792], "pages": [{"items": [{"type": "circle", "frame": [0,0,1,1]}]}]})", "page 1 item 1.type"},
        {"short frame", R"({"pageSize": [612, 792], "pages": [{}, {"items": [{"type": "rect", "frame": [0,0,1]}]}]})", "page 2 item 1.frame"},
        {"far-away frame", R"({"pageSize": [612, 792], "pages": [{"items": [{"type": "rect", "frame": [1e300,0,1,1]}]}]})", "too far off"},
        {"text without font", R"({"pageSize": [612, 792], "pages": [{"items": [{"type": "text", "frame": [0,0,1,1]}]}]})", "font"},
        {"bad colour", R"({"pageSize": [612, 792], "pages": [{"items": [{"type": "rect", "frame": [0,0,1,1], "fill": "#zz"}]}]})", "fill"},
        {"image without link", R"({"pageSize": [612, 792], "pages": [{"items": [{"type": "image", "frame": [0,0,1,1]}]}]})", "link"},
        {"size of text", R"({"pageSize": [612, 792], "pages": [{"items": [{"type": "text", "font": "F", "size": "big", "frame": [0,0,1,1]}]}]})", "size"},
        {"too many pages", letter + R"("pages": [)" + QByteArray("{}, ").repeated(Document::kMaxPages) + "{}]}",
         "100001 pages are more than the 100000 allowed"},
        {"too many items", letter + R"("pages": [{"items": [)" + QByteArray("0, ").repeated(Document::kMaxItems) + "0]}]}",
         "page 1: brings the items past the 1000000 allowed"},
    };
    for (const Case& c : cases) {
        const QString path = InFolder(QStringLiteral("bad/%1.lhd").arg(c.what));
        // With no bytes no file is written, so the path does not exist and Load must report that
        // it cannot open it.
        if (!c.json.isNull()) Write(path, c.json);
        Document d;
        // Load accepts a null error pointer.
        ASSERT_TRUE(d.Load(Sample("Letter.lhd"), nullptr));
        const QByteArray before = d.ToJson();
        QString error;
        EXPECT_FALSE(d.Load(path, &error)) << c.what;
        EXPECT_TRUE(error.contains(c.reason)) << c.what << ": " << error.toStdString();
        // Every message must fit on one line.
        EXPECT_FALSE(error.contains('\n')) << c.what;
        EXPECT_EQ(d.ToJson(), before) << c.what;
        EXPECT_EQ(d.DisplayName(), "Letter.lhd") << c.what;
    }
}

// The brochure is saved into a folder two levels deeper. Save clears the modified flag and renames
// the document after the new file. It rewrites each image link relative to the new file, so the
// reloaded link starts with "../" while linkPath still names the original logo.
TEST(Document, SaveElsewhereKeepsLinksPointingAtTheSameFiles) {
    Document d;
    ASSERT_TRUE(d.Load(Sample("Brochure.lhd"), nullptr));
    d.SetModified(true);
    const QString path = InFolder("copies/deeper/Copy.lhd");
    // The folder is made before saving, so only the save and the link rewriting are under test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    ASSERT_TRUE(d.Save(path, &error)) << error.toStdString();
    EXPECT_FALSE(d.IsModified());
    EXPECT_EQ(d.DisplayName(), "Copy.lhd");

    Document again;
    ASSERT_TRUE(again.Load(path, &error)) << error.toStdString();
    EXPECT_EQ(again.pages[0].items[2].linkPath, QFileInfo(Sample("Links/logo.png")).absoluteFilePath());
    EXPECT_TRUE(again.pages[0].items[2].link.startsWith("../"));
    // Reloading the saved copy gives the same JSON as the document that was saved.
    EXPECT_EQ(again.ToJson(), d.ToJson());
    // The saved file is the indented interchange form.
    EXPECT_EQ(Read(path), d.ToJson());
    EXPECT_TRUE(QJsonDocument::fromJson(Read(path)).isObject());
}

// New documents are named "Untitled-" plus a number that grows by one for each document made. The
// second document's number, read after the 9 characters of that prefix, is therefore the first
// one's plus one; for example Untitled-4 then Untitled-5.
TEST(Document, NewDocumentsAreUnsavedUntilSavedIntoTheCurrentFolder) {
    Document first, second;
    EXPECT_FALSE(first.IsSaved());
    EXPECT_TRUE(first.DisplayName().startsWith("Untitled-"));
    EXPECT_EQ(second.DisplayName().mid(9).toInt(), first.DisplayName().mid(9).toInt() + 1);

    // Save with an empty path writes the display name plus ".lhd" into the current folder, so the
    // current folder is switched to the test's folder first.
    ASSERT_TRUE(QDir::setCurrent(Folder()));
    Document named = Document::NewNamed("Flyer");
    EXPECT_EQ(named.DisplayName(), "Flyer");
    EXPECT_FALSE(named.IsSaved());
    QString error;
    ASSERT_TRUE(named.Save(QString(), &error)) << error.toStdString();
    EXPECT_TRUE(named.IsSaved());
    EXPECT_EQ(named.DisplayName(), "Flyer.lhd");
    EXPECT_EQ(named.FilePath(), InFolder("Flyer.lhd"));
    Document loaded;
    EXPECT_TRUE(loaded.Load(InFolder("Flyer.lhd"), &error)) << error.toStdString();
}

// The target's parent is a plain file, so the save cannot create the file. The document stays
// unsaved and modified, and the plain file keeps its bytes.
TEST(Document, FailedSaveLeavesNoFileAndTheDocumentUnsaved) {
    Write(InFolder("plain-file"), "not a folder");
    Document d = Document::NewNamed("Flyer");
    d.SetModified(true);
    QString error;
    EXPECT_FALSE(d.Save(InFolder("plain-file/Flyer.lhd"), &error));
    EXPECT_TRUE(error.contains("cannot save")) << error.toStdString();
    EXPECT_FALSE(d.IsSaved());
    EXPECT_TRUE(d.IsModified());
    EXPECT_EQ(Read(InFolder("plain-file")), "not a folder");
}

// With facing pages, page 0 stands alone and later pages pair as 1 and 2, 3 and 4, each page of a
// pair giving both indices. With four pages the last page, 3, has no partner and stands alone.
// Without facing pages each page is its own spread and none is a left page.
TEST(Document, SpreadsPairLeftAndRightPagesAfterTheFirst) {
    Document d;
    d.pages.resize(5);
    d.facingPages = true;
    const std::vector<std::vector<int>> expected{{0}, {1, 2}, {1, 2}, {3, 4}, {3, 4}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.SpreadOf(i), expected[i]) << i;
    d.pages.resize(4);
    EXPECT_EQ(d.SpreadOf(3), std::vector<int>{3});
    d.facingPages = false;
    EXPECT_EQ(d.SpreadOf(2), std::vector<int>{2});
    EXPECT_FALSE(d.IsLeftPage(1));
}

// Chapters come back as absolute paths in file order. SetChapters with a new list marks the book
// modified. Saving into the test's folder writes paths that climb out with "../", and these reload
// to the same absolute list.
TEST(Book, LoadsChaptersInOrderAndSavesThemRelative) {
    host::Book book;
    QString error;
    ASSERT_TRUE(book.Load(Sample("Travels.lhb"), &error)) << error.toStdString();
    ASSERT_EQ(book.Chapters().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(book.Chapters()[i], QFileInfo(Sample(QStringLiteral("chapters/Chapter%1.lhd").arg(i + 1))).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(book.Chapters()[i]).isFile());
    }
    EXPECT_EQ(book.DisplayName(), "Travels.lhb");
    EXPECT_FALSE(book.IsModified());
    book.SetChapters({book.Chapters()[2], book.Chapters()[0]});
    EXPECT_TRUE(book.IsModified());
    ASSERT_TRUE(book.Save(InFolder("Moved.lhb"), &error)) << error.toStdString();
    EXPECT_FALSE(book.IsModified());
    host::Book again;
    ASSERT_TRUE(again.Load(InFolder("Moved.lhb"), &error));
    EXPECT_EQ(again.Chapters(), book.Chapters());
    EXPECT_TRUE(Read(InFolder("Moved.lhb")).contains("../"));
}

TEST(Book, ChaptersLoadInTheOrderAskedAndWithinTheirBoundTogether) {
    host::Book book;
    ASSERT_TRUE(book.Load(Sample("Travels.lhb"), nullptr));
    std::vector<Document> chapters;
    QString error;
    // LoadChapters fills the vector in the order of the indices given, not in book order.
    ASSERT_TRUE(book.LoadChapters({2, 0}, chapters, &error)) << error.toStdString();
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].DisplayName(), "Chapter3.lhd");
    EXPECT_EQ(chapters[1].DisplayName(), "Chapter1.lhd");
    // Three chapters each within a document's bound, but not together; sparse, so they take no room.
    QStringList files;
    for (const char* name : {"a.lhd", "b.lhd", "c.lhd"}) {
        QFile file(InFolder(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize extends the file without writing data, so it takes little room. Each file is a
        // third of kMaxChaptersBytes plus one byte. With the 256 MiB bound the message names, each
        // is 89478486 bytes and the three come to 268435458 together, two bytes over.
        ASSERT_TRUE(file.resize(host::Book::kMaxChaptersBytes / 3 + 1));
        files << InFolder(name);
    }
    book.SetChapters(files);
    EXPECT_FALSE(book.LoadChapters({0, 1, 2}, chapters, &error));
    EXPECT_TRUE(error.contains("the chapters are larger than 256 MiB together")) << error.toStdString();
    // A failed LoadChapters leaves the vector holding the two documents from the earlier call.
    EXPECT_EQ(chapters.size(), 2u);
}

// Each bad file is loaded over a book that already holds Travels, and must fail while keeping its
// three chapters. An empty chapter path is rejected like a wrong type, and a missing file fails at
// opening.
TEST(Book, BadBooksFailAndLeaveTheBookAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"chapters\": [", "malformed JSON"},
        {"{\"chapter\": []}", "\"chapters\" array"},
        {"{\"chapters\": [\"a.lhd\", 3]}", "chapter 2"},
        {"{\"chapters\": [\"\"]}", "chapter 1"},
    };
    for (const auto& [json, reason] : cases) {
        Write(InFolder("Bad.lhb"), json);
        host::Book book;
        ASSERT_TRUE(book.Load(Sample("Travels.lhb"), nullptr));
        QString error;
        EXPECT_FALSE(book.Load(InFolder("Bad.lhb"), &error)) << json;
        EXPECT_TRUE(error.contains(reason)) << error.toStdString();
        EXPECT_EQ(book.Chapters().size(), 3) << json;
    }
    host::Book book;
    QString error;
    EXPECT_FALSE(book.Load(InFolder("none.lhb"), &error));
    EXPECT_TRUE(error.contains("cannot open"));
}
