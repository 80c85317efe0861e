#pragma once

#include <vector>

#include <QString>

// The fonts a document uses and whether fontconfig has them installed.
namespace host {

class Document;

struct FontFace {
    QString family, style;
    // "Family Style", as reports and alerts show a font.
    QString Name() const { return family + QLatin1Char(' ') + style; }
    bool operator==(const FontFace& o) const { return family == o.family && style == o.style; }
};

// The family and style of the document's text items, unique, in first-use order; items on
// hidden layers count only with `includeHidden`.
std::vector<FontFace> UsedFonts(const Document& document, bool includeHidden = true);
// True when fontconfig has a face of exactly this family and style (case-insensitive); a
// substitute does not count.
bool IsInstalled(const FontFace& face);
// The installed face's font file; empty when it is not installed.
QString FontFile(const FontFace& face);
// The used fonts that are not installed, in first-use order.
std::vector<FontFace> MissingFonts(const Document& document, bool includeHidden = true);

}  // namespace host
