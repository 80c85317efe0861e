/*
 * Packages a document or book into a new folder: the user hyphenation dictionary is read first,
 * then InNewFolder creates the folder and runs a lambda that drives one Collector. The Collector
 * copies fonts and linked graphics into subfolders, writes each document as JSON and optionally a
 * PDF, and records everything in a PackageResult. The result is built in a local and copied to the
 * caller's only on success, so a failure leaves the caller's result untouched. The report is
 * produced separately from a finished result by PackageReportText and WritePackageReport.
 */
#include "Packager.h"

#include <numeric>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include "host/model/Book.h"
#include "host/model/Document.h"
#include "host/model/Files.h"
#include "host/pdf/PdfWriter.h"

namespace host {

namespace {

// Subfolder names inside the package; they are created only when a first file is copied into them.
const QString kLinks = QStringLiteral("Links");
const QString kFonts = QStringLiteral("Document fonts");
const QString kReport = QStringLiteral("Instructions.txt");

// The user dictionary's words when the options merge them; none without a dictionary.
bool ReadUserHyphenation(const PackageOptions& options, QStringList& words, QString* error) {
    // Returns true with `words` untouched when the options keep document hyphenation only or no
    // dictionary exists; a read error from ReadWholeFile fails the whole package. Trimming also
    // drops a trailing '\r', so CRLF files work, and blank lines are skipped.
    const QString path = UserHyphenationFile();
    if (options.useDocumentHyphenationOnly || !QFileInfo::exists(path)) return true;
    QByteArray bytes;
    if (!ReadWholeFile(path, kMaxUserHyphenationBytes, bytes, error)) return false;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        if (!word.isEmpty()) words << word;
    }
    return true;
}

// Fills one package folder; documents of a book share its fonts and links.
class Collector {
public:
    // Keeps references to `options` and `result`, so both must outlive the collector; the callers
    // pass locals of the packaging function. Folder and options are recorded up front so the
    // report can show them.
    Collector(const QString& folder, const PackageOptions& options, const QStringList& userHyphenation,
              PackageResult& result)
        : dir_(folder), options_(options), result_(result), userHyphenation_(userHyphenation) {
        result_.folder = QDir(folder).absolutePath();
        result_.options = options;
    }

    // A file name in `sub` not taken yet: "name.ext", else "name-2.ext", ...
    QString FreeName(QSet<QString>& taken, const QString& name) {
        const QFileInfo info(name);
        QString candidate = name;
        for (int n = 2; taken.contains(candidate.toLower()); ++n)
            candidate = info.completeSuffix().isEmpty() ? QStringLiteral("%1-%2").arg(info.fileName()).arg(n)
                                                        : QStringLiteral("%1-%2.%3").arg(info.baseName()).arg(n).arg(info.completeSuffix());
        taken.insert(candidate.toLower());
        return candidate;
    }

    // An existing subfolder is reused, so a book's chapters share one Links/ and one Document
    // fonts/.
    bool MakeSub(const QString& sub, QString* error) {
        return dir_.exists(sub) || CreateFolder(dir_.filePath(sub), QStringLiteral("folder"), error);
    }

    // `relative` uses '/' and is the form recorded in the result and written into rewritten links.
    bool CopyInto(const QString& sub, const QString& source, QSet<QString>& taken, QString& relative, QString* error) {
        if (!MakeSub(sub, error)) return false;
        relative = sub + QLatin1Char('/') + FreeName(taken, QFileInfo(source).fileName());
        QFile file(source);
        if (!file.copy(dir_.filePath(relative))) {
            if (error) *error = QStringLiteral("cannot copy %1 into the package: %2").arg(source, file.errorString());
            return false;
        }
        return true;
    }

    // seenFonts_ spans every document given to this collector, so in a book each face is reported
    // once, whether found or missing. A font file already copied for an earlier face is not copied
    // again.
    bool AddFonts(const Document& d, QString* error) {
        for (const FontFace& face : UsedFonts(d, options_.includeHiddenContent)) {
            if (std::find(seenFonts_.begin(), seenFonts_.end(), face) != seenFonts_.end()) continue;
            seenFonts_.push_back(face);
            const QString file = FontFile(face);
            if (file.isEmpty()) {
                result_.missingFonts.push_back(face);
                continue;
            }
            result_.fonts.push_back(face);
            if (!options_.copyFonts || copiedFontFiles_.contains(file)) continue;
            QString relative;
            if (!CopyInto(kFonts, file, fontNames_, relative, error)) return false;
            copiedFontFiles_.insert(file);
            result_.fontFiles << relative;
        }
        return true;
    }

    // Collects the document's links and answers the copy to write, its links rewritten when asked.
    bool AddLinks(Document& packaged, QString* error) {
        // Works on the caller's copy, never on the source document. linkCopies_ maps each original
        // path to its relative copy, or to an empty string when the file is missing or copying is
        // off, so each original is checked and copied only once across a book.
        for (Page& page : packaged.pages)
            for (Item& item : page.items) {
                // A skipped hidden image keeps its link unchanged in the packaged copy.
                if (item.kind != Item::Kind::Image || (item.hidden && !options_.includeHiddenContent)) continue;
                const QString original = item.linkPath;
                if (!linkCopies_.contains(original)) {
                    QString relative;
                    if (!QFileInfo(original).isFile()) {
                        result_.missingLinks << original;
                    } else {
                        result_.links << original;
                        if (options_.copyLinkedGraphics) {
                            if (!CopyInto(kLinks, original, linkNames_, relative, error)) return false;
                            result_.copiedLinks << relative;
                        }
                    }
                    linkCopies_.insert(original, relative);
                }
                // Links are rewritten even for originals already seen, so every item pointing at
                // one file gets the same copy.
                if (!options_.updateGraphicLinks) continue;
                const QString copy = linkCopies_.value(original);
                item.link = copy.isEmpty() ? original : copy;
                item.linkPath = copy.isEmpty() ? original : dir_.filePath(copy);
            }
        return true;
    }

    // Writes the document into the package under a free name; answers that name.
    bool AddDocument(const Document& d, QString& name, QString* error) {
        // Fonts are taken from the source document before the copy is made; only the copy's links
        // and hyphenation list are changed.
        if (!AddFonts(d, error)) return false;
        Document packaged = d;
        if (!AddLinks(packaged, error)) return false;
        // A word already among the document's exceptions is not added twice, and addedHyphenation
        // lists each word once for the whole book.
        for (const QString& word : userHyphenation_)
            if (!packaged.hyphenationExceptions.contains(word)) {
                packaged.hyphenationExceptions << word;
                if (!result_.addedHyphenation.contains(word)) result_.addedHyphenation << word;
            }
        // "Draft" becomes "Draft.lhd"; "Chapter.LHD" keeps its name because the check ignores
        // case.
        QString fileName = d.DisplayName();
        if (!fileName.endsWith(QLatin1String(".lhd"), Qt::CaseInsensitive)) fileName += QStringLiteral(".lhd");
        name = FreeName(documentNames_, fileName);
        const QByteArray json = packaged.ToJson();
        if (!WriteWholeFile(dir_.filePath(name), json, error)) return false;
        result_.documents << name;
        if (options_.includeInterchangeCopy) {
            // The copy follows the final document name, so "Draft-2.lhd" gets "Draft-2.json", with
            // the same JSON bytes.
            const QString copy = FreeName(documentNames_, QFileInfo(name).completeBaseName() + QStringLiteral(".json"));
            if (!WriteWholeFile(dir_.filePath(copy), json, error)) return false;
            result_.extras << copy;
        }
        return true;
    }

    // The PDF of all pages; a failure is reported, the package stands without it.
    void AddPdf(const std::vector<PdfPart>& parts, const QString& baseName, const QString& title) {
        // A failed PDF is recorded in pdfProblem rather than returned, so the fill still succeeds
        // and the package is kept.
        const QString name = FreeName(documentNames_, baseName + QStringLiteral(".pdf"));
        QString why;
        if (WritePdf(parts, options_.pdfSettings, title, dir_.filePath(name), &why))
            result_.extras << name;
        else
            result_.pdfProblem = why;
    }

private:
    QDir dir_;
    const PackageOptions& options_;
    PackageResult& result_;
    const QStringList userHyphenation_;
    std::vector<FontFace> seenFonts_;
    QSet<QString> copiedFontFiles_;
    QHash<QString, QString> linkCopies_;
    // documentNames_ starts with the report's name in lower case, so no document, JSON copy or PDF
    // can take the name Instructions.txt.
    QSet<QString> fontNames_, linkNames_, documentNames_{QStringLiteral("instructions.txt")};
};

// Creates the folder, runs `fill`, and removes the folder again when that fails.
template <typename Fill>
bool InNewFolder(const QString& folder, QString* error, Fill fill) {
    // QFileInfo::exists follows symbolic links, so a dangling link reports false; the isSymLink
    // test rejects it too.
    const QFileInfo info(folder);
    if (info.exists() || info.isSymLink()) {
        if (error) *error = QStringLiteral("the package folder %1 exists already").arg(folder);
        return false;
    }
    if (!CreateFolder(info.absoluteFilePath(), QStringLiteral("package folder"), error)) return false;
    if (fill()) return true;
    // Only the folder made above is removed, with whatever `fill` put in it.
    QDir(info.absoluteFilePath()).removeRecursively();
    return false;
}

QString YesNo(bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); }

}  // namespace

// The dictionary path under the platform's generic configuration location.
QString UserHyphenationFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/layout-host/Hyphenation.txt");
}

// The dictionary is read before the folder exists, so a bad dictionary creates nothing. The PDF
// takes its base name from the written document: "Draft.lhd" gives "Draft.pdf".
bool PackageDocument(const Document& document, const QString& folder, const PackageOptions& options,
                     PackageResult& result, QString* error) {
    QStringList hyphenation;
    if (!ReadUserHyphenation(options, hyphenation, error)) return false;
    PackageResult made;
    made.source = document.FilePath();
    const bool ok = InNewFolder(folder, error, [&] {
        Collector collector(folder, options, hyphenation, made);
        QString name;
        if (!collector.AddDocument(document, name, error)) return false;
        if (options.includePdf) collector.AddPdf({AllPages(document)}, QFileInfo(name).completeBaseName(), document.DisplayName());
        return true;
    });
    if (ok) result = made;
    return ok;
}

// Chapters are loaded by the index list 0..n-1 built with std::iota, so a chapter that fails stops
// packaging before any folder is created.
bool PackageBook(const Book& book, const QString& folder, const PackageOptions& options, PackageResult& result,
                 QString* error) {
    // Every chapter loads before anything is written.
    std::vector<int> all(book.Chapters().size());
    std::iota(all.begin(), all.end(), 0);
    std::vector<Document> chapters;
    if (!book.LoadChapters(all, chapters, error)) return false;
    QStringList hyphenation;
    if (!ReadUserHyphenation(options, hyphenation, error)) return false;
    PackageResult made;
    made.source = book.FilePath();
    const bool ok = InNewFolder(folder, error, [&] {
        Collector collector(folder, options, hyphenation, made);
        Book packaged;
        QStringList files;
        for (const Document& chapter : chapters) {
            QString name;
            if (!collector.AddDocument(chapter, name, error)) return false;
            // The packaged book lists the chapters by their absolute paths inside the new folder.
            files << QDir(folder).absoluteFilePath(name);
        }
        packaged.SetChapters(files);
        // A book with an empty display name is saved as "Book.lhb".
        const QString bookName = book.DisplayName().isEmpty() ? QStringLiteral("Book.lhb") : book.DisplayName();
        if (!packaged.Save(QDir(folder).filePath(bookName), error)) return false;
        made.bookFile = bookName;
        if (options.includePdf) {
            std::vector<PdfPart> parts;
            // One PDF part per chapter, in book order.
            for (const Document& chapter : chapters) parts.push_back(AllPages(chapter));
            collector.AddPdf(parts, QFileInfo(bookName).completeBaseName(), bookName);
        }
        return true;
    });
    if (ok) result = made;
    return ok;
}

// Headings for copied or missing files appear only when their lists are non-empty. The creation
// time is the current local time, so each call can give different text.
QString PackageReportText(const PackageResult& r) {
    QString text;
    QTextStream out(&text);
    out << "Package report\n";
    out << "Created: " << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) << "\n";
    out << "Source: " << (r.source.isEmpty() ? QStringLiteral("(never saved)") : r.source) << "\n";
    if (!r.bookFile.isEmpty()) out << "Book: " << r.bookFile << "\n";
    out << "Documents: " << r.documents.join(QStringLiteral(", ")) << "\n\n";

    // "Used" counts found plus missing faces: 3 found and 1 missing prints "Fonts: 4 used, 1
    // missing".
    out << "Fonts: " << (r.fonts.size() + r.missingFonts.size()) << " used, " << r.missingFonts.size() << " missing\n";
    for (const FontFace& face : r.fonts) out << "  " << face.Name() << "\n";
    if (!r.fontFiles.isEmpty()) out << "Font files copied:\n";
    for (const QString& file : r.fontFiles) out << "  " << file << "\n";
    if (!r.missingFonts.empty()) out << "Missing fonts:\n";
    for (const FontFace& face : r.missingFonts) out << "  " << face.Name() << "\n";
    out << "\n";

    out << "Links: " << (r.links.size() + r.missingLinks.size()) << " used, " << r.missingLinks.size() << " missing\n";
    for (const QString& link : r.links) out << "  " << link << "\n";
    if (!r.copiedLinks.isEmpty()) out << "Links copied:\n";
    for (const QString& link : r.copiedLinks) out << "  " << link << "\n";
    if (!r.missingLinks.isEmpty()) out << "Missing links:\n";
    for (const QString& link : r.missingLinks) out << "  " << link << "\n";
    out << "\n";

    if (!r.addedHyphenation.isEmpty())
        out << "Hyphenation exceptions added from the user dictionary: " << r.addedHyphenation.join(QStringLiteral(", ")) << "\n";
    if (!r.extras.isEmpty()) out << "Also in the package: " << r.extras.join(QStringLiteral(", ")) << "\n";
    if (!r.pdfProblem.isEmpty()) out << "PDF not written: " << r.pdfProblem << "\n";

    const PackageOptions& o = r.options;
    out << "Options: copy fonts " << YesNo(o.copyFonts) << ", copy linked graphics " << YesNo(o.copyLinkedGraphics)
        << ", update graphic links " << YesNo(o.updateGraphicLinks) << ", document hyphenation only "
        << YesNo(o.useDocumentHyphenationOnly) << ", hidden content " << YesNo(o.includeHiddenContent) << ", view report "
        << YesNo(o.viewReport) << ", interchange copy " << YesNo(o.includeInterchangeCopy) << ", PDF " << YesNo(o.includePdf)
        << "\n";
    return text;
}

// Needs an existing package folder from the result; without `overwrite` an existing report stays
// and the call fails.
bool WritePackageReport(const PackageResult& result, bool overwrite, QString* error) {
    const QString path = QDir(result.folder).filePath(kReport);
    if (!QFileInfo(result.folder).isDir()) {
        if (error) *error = QStringLiteral("the package folder %1 does not exist").arg(result.folder);
        return false;
    }
    if (QFileInfo::exists(path) && !overwrite) {
        if (error) *error = QStringLiteral("%1 exists already").arg(path);
        return false;
    }
    return WriteWholeFile(path, PackageReportText(result).toUtf8(), error);
}

}  // namespace host
