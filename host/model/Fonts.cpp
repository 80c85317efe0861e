#include "Fonts.h"

#include <algorithm>

#include <fontconfig/fontconfig.h>

#include <QByteArray>

#include "Document.h"

namespace host {

namespace {

// The loaded configuration, made once for the process.
FcConfig* Config() {
    static FcConfig* config = [] {
        FcInit();
        return FcConfigGetCurrent();
    }();
    return config;
}

bool HasValue(FcPattern* pattern, const char* object, const QString& wanted, bool firstOnly) {
    FcChar8* value = nullptr;
    for (int i = 0; (i == 0 || !firstOnly) && FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
        if (QString::fromUtf8(reinterpret_cast<const char*>(value)).compare(wanted, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// The file of an installed face of exactly that family and style; fontconfig lists candidates
// and each is checked again, since its comparison ignores spaces.
QString FontFile(const FontFace& face) {
    if (face.family.isEmpty()) return QString();
    const QByteArray family = face.family.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, nullptr);
    FcFontSet* set = FcFontList(Config(), pattern, objects);
    QString file;
    // A face named so first (its first family and style), then one that also answers to the names.
    for (const bool primary : {true, false})
        for (int i = 0; set && i < set->nfont && file.isEmpty(); ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* path = nullptr;
            if (HasValue(font, FC_FAMILY, face.family, primary) && HasValue(font, FC_STYLE, face.style, primary) &&
                FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch)
                file = QString::fromUtf8(reinterpret_cast<const char*>(path));
        }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return file;
}

std::vector<FontFace> UsedFonts(const Document& document, bool includeHidden) {
    std::vector<FontFace> fonts;
    for (const Page& page : document.pages)
        for (const Item& item : page.items) {
            if (item.kind != Item::Kind::Text || (item.hidden && !includeHidden)) continue;
            const FontFace face{item.fontFamily, item.fontStyle};
            if (std::find(fonts.begin(), fonts.end(), face) == fonts.end()) fonts.push_back(face);
        }
    return fonts;
}

bool IsInstalled(const FontFace& face) { return !FontFile(face).isEmpty(); }

std::vector<FontFace> MissingFonts(const Document& document, bool includeHidden) {
    std::vector<FontFace> missing;
    for (const FontFace& face : UsedFonts(document, includeHidden))
        if (!IsInstalled(face)) missing.push_back(face);
    return missing;
}

}  // namespace host
