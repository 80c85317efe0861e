#pragma once

#include <vector>

#include <QtGlobal>
#include <QString>

#include "PdfExportSettings.h"

// Writes PDFs of document pages with QPdfWriter and QPainter (vector text with embedded fonts,
// shapes, linked images, printer's marks), then sets each page's TrimBox and BleedBox and the
// PDF version with qpdf. Needs a QGuiApplication.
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

// Where the time of the last write went.
struct PdfWriteStats {
    int pdfPages = 0;
    double drawSeconds = 0, boxSeconds = 0;
};

// Writes `parts` to `outputPath` with `title` as the PDF's title. With spreads each page's
// spread is written once, its pages side by side. Writes to a temporary file in the same
// folder and renames it, so the output path never holds a partial file and an existing file
// survives a failure. An image is decoded when drawn and let go after, unless small. False with
// a one-line reason: no pages, an unreadable or missing image or one beyond the bounds above,
// an output that is not a regular file or is one of the documents or images, an unwritable
// folder, a failed box pass.
bool WritePdf(const std::vector<PdfPart>& parts, const PdfExportSettings& settings, const QString& title,
              const QString& outputPath, QString* error, PdfWriteStats* stats = nullptr);

}  // namespace host
