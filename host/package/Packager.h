#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "host/model/Fonts.h"
#include "host/pdf/PdfExportSettings.h"

// Collects a document or a book with its linked graphics and font files into a new folder:
// the document file(s), Links/, Document fonts/, and the report Instructions.txt.
namespace host {

class Book;
class Document;

// The eight package options, in the host's order.
struct PackageOptions {
    // 1. Copy the font files of the used, installed fonts into "Document fonts/".
    bool copyFonts = true;
    // 2. Copy the linked graphics into "Links/".
    bool copyLinkedGraphics = true;
    // 3. Rewrite the packaged document's links: to "Links/NAME" when copied, else to the
    //    original's absolute path, so the package finds its graphics wherever it is moved.
    bool updateGraphicLinks = true;
    // 4. Keep only the document's own hyphenation exceptions; off merges the user dictionary
    //    (UserHyphenationFile()) into the packaged document's list.
    bool useDocumentHyphenationOnly = false;
    // 5. Also collect the fonts and links of items on hidden layers.
    bool includeHiddenContent = false;
    // 6. Show the report once written (the caller shows it; the packager only records the wish).
    bool viewReport = false;
    // 7. Write NAME.json beside each document: its indented JSON.
    bool includeInterchangeCopy = false;
    // 8. Write NAME.pdf of all pages (a book: of every chapter) with `pdfSettings`.
    bool includePdf = false;
    PdfExportSettings pdfSettings;
};

// What a package holds and lacks; the report is written from it.
struct PackageResult {
    QString folder;
    // The packaged document's or book's original file (empty for a document never saved).
    QString source;
    // Documents (and the book file) written, relative to the folder.
    QStringList documents;
    QString bookFile;
    std::vector<FontFace> fonts, missingFonts;
    // Font files copied, relative to the folder.
    QStringList fontFiles;
    // Links as absolute originals; copied ones relative to the folder; missing ones as absolute originals.
    QStringList links, copiedLinks, missingLinks;
    QStringList extras;  // interchange copies and the PDF, relative to the folder
    // Words of the user dictionary added to the packaged documents' hyphenation exceptions.
    QStringList addedHyphenation;
    // Why the PDF asked for could not be written; empty when written or not asked for.
    QString pdfProblem;
    PackageOptions options;
};

// The user's hyphenation dictionary: one word a line, in the settings folder. A package that
// merges it fails when it is there but not a regular file of at most kMaxUserHyphenationBytes.
QString UserHyphenationFile();
constexpr qint64 kMaxUserHyphenationBytes = qint64(4) << 20;

// Packages a document into `folder`, which must not exist yet (its parent must). A missing
// font or link is reported, not an error. False with the reason on a write failure or an
// existing folder; the folder it created is then removed, nothing else is touched.
bool PackageDocument(const Document& document, const QString& folder, const PackageOptions& options,
                     PackageResult& result, QString* error);
// The same for a book: the book file and every chapter (loaded from its file), sharing Links/
// and Document fonts/. A chapter that does not load is an error.
bool PackageBook(const Book& book, const QString& folder, const PackageOptions& options, PackageResult& result,
                 QString* error);

// The report text: fonts, links, what was missing, the options used.
QString PackageReportText(const PackageResult& result);
// Writes Instructions.txt into the package folder. An existing report is replaced only with
// `overwrite`. False with the reason on failure.
bool WritePackageReport(const PackageResult& result, bool overwrite, QString* error);

}  // namespace host
