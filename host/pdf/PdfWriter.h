#pragma once

#include <functional>
#include <vector>

#include <QtGlobal>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "PdfExportSettings.h"

// Writes PDFs of document pages with QPdfWriter and QPainter (vector text with embedded fonts,
// shapes, linked images, printer's marks), then sets each page's TrimBox and BleedBox and the
// PDF version with qpdf. Needs a QGuiApplication.
class QPainter;

namespace host {

class Document;

// Pages of one document, 0-based, in output order. A book export has one part a chapter.
struct PdfPart {
    const Document* document = nullptr;
    std::vector<int> pages;
};

// Bounds on a linked image: its file, and its pixels once decoded (four bytes each).
constexpr qint64 kMaxImageFileBytes = qint64(256) << 20;
constexpr qint64 kMaxImagePixels = 100000000;

// Every page of `document`, in order.
PdfPart AllPages(const Document& document);

// Where the time of the last write went, and what was shortened or left out of the printer's
// marks for want of room (also said on stderr, one line each).
struct PdfWriteStats {
    int pdfPages = 0;
    double drawSeconds = 0, boxSeconds = 0;
    QStringList notes;
};

// The size in points of the PDF page holding page `index` (0-based) of `document`: the page, or
// its spread with spreads on, with bleed, slug and room for the marks. Empty for no such page.
QSizeF PdfPageSize(const Document& document, int index, const PdfExportSettings& settings);
// Draws that PDF page onto `painter`, one unit a point from its top left, as the writer writes
// it: the items, the page information and the marks (in RGB here; the PDF has them in the
// registration colour and process inks). False with the reason for a missing or unreadable
// image or no such page. For a preview; the painter's state is kept.
bool DrawPdfPage(QPainter& painter, const Document& document, int index, const PdfExportSettings& settings,
                 QString* error);

// Writes `parts` to `outputPath` with `title` as the PDF's title. With spreads each page's
// spread is written once, its pages side by side. Items wholly outside the bleed (or the slug
// area, when included) are not written; the rest is clipped to it. Draws to a temporary file in
// the same folder, lets qpdf work from it to a second one (object streams from PDF 1.5 on) and
// renames that into place, so no copy of the PDF is held in memory, the output path never holds
// a partial file and an existing file survives a failure. An image is decoded when drawn and let go after, unless small. False with
// a one-line reason: no pages, an unreadable or missing image or one beyond the bounds above,
// an output that is not a regular file or is one of the documents or images, an unwritable
// folder, a failed box pass.
bool WritePdf(const std::vector<PdfPart>& parts, const PdfExportSettings& settings, const QString& title,
              const QString& outputPath, QString* error, PdfWriteStats* stats = nullptr,
              const std::function<bool(int written, int total)>& progress = {});

// The error of a write that `progress` cancelled (answering false before a page); nothing is
// left at the output path then.
extern const char kPdfWriteCancelled[];

}  // namespace host
