#pragma once

#include <QString>

#include "host/model/Document.h"

// How the PDF writer lays out and marks the pages. Lengths in points.
namespace host {

struct PdfExportSettings {
    // The PDF version written, "1.3" to "2.0".
    QString pdfVersion = QStringLiteral("1.6");
    // The document's own bleed instead of `bleed`.
    bool useDocumentBleed = false;
    Edges bleed;
    // The document's slug area is added around the bleed.
    bool includeSlug = false;
    // Facing pages side by side, one PDF page a spread.
    bool spreads = false;
    bool cropMarks = false, bleedMarks = false, registrationMarks = false, colorBars = false, pageInfo = false;
    // Distance of the marks from the trim (from the bleed, when that is larger).
    double marksOffset = 6;
    // Stroke width of the marks.
    double marksWeight = 0.25;

    // True when any printer's mark is on.
    bool AnyMarks() const { return cropMarks || bleedMarks || registrationMarks || colorBars || pageInfo; }
};

}  // namespace host
