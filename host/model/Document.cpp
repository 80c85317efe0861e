/*
 * Loads, checks and writes layout documents as JSON. FromJson reads the whole object through
 * Reader into a copy and assigns it only when all of it passes, so Load sets the file path on
 * success and leaves the document untouched on failure. ToJson writes the same shape back. Save
 * writes it through WriteWholeFile after making image links relative to the target's folder.
 * Untitled documents are numbered from one counter shared by the whole program, and SpreadOf pairs
 * pages when facing pages are on.
 */
#include "Document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "host/model/Files.h"

namespace host {

namespace {

// Counts default-constructed documents for their "Untitled-N" names; each one, including those
// that fill a vector, takes the next number.
int g_untitled = 0;

const QString kExtension = QStringLiteral(".lhd");

// Reads typed values out of JSON; the first failure keeps its message.
struct Reader {
    // Holds the first failure only: later Fail calls keep it, so the single message names where
    // reading first went wrong.
    QString error;

    bool Fail(const QString& where, const QString& what) {
        if (error.isEmpty()) error = where + QStringLiteral(": ") + what;
        return false;
    }
    // Accepts JSON numbers only; a string such as "12" fails.
    bool Number(const QJsonValue& v, const QString& where, double& out) {
        if (!v.isDouble()) return Fail(where, QStringLiteral("must be a number"));
        out = v.toDouble();
        return true;
    }
    // A missing key succeeds and leaves `out` as it was, so the caller's default stands.
    bool OptionalNumber(const QJsonObject& o, const QString& key, const QString& where, double& out) {
        return !o.contains(key) || Number(o.value(key), where + QLatin1Char('.') + key, out);
    }
    bool OptionalString(const QJsonObject& o, const QString& key, const QString& where, QString& out) {
        if (!o.contains(key)) return true;
        if (!o.value(key).isString()) return Fail(where + QLatin1Char('.') + key, QStringLiteral("must be a string"));
        out = o.value(key).toString();
        return true;
    }
    bool OptionalBool(const QJsonObject& o, const QString& key, const QString& where, bool& out) {
        if (!o.contains(key)) return true;
        if (!o.value(key).isBool()) return Fail(where + QLatin1Char('.') + key, QStringLiteral("must be true or false"));
        out = o.value(key).toBool();
        return true;
    }
    // The colour is any text QColor accepts, such as "#ff0000" or a colour name; a missing key
    // keeps `out`.
    bool OptionalColor(const QJsonObject& o, const QString& key, const QString& where, QColor& out) {
        QString text;
        if (!o.contains(key)) return true;
        if (!OptionalString(o, key, where, text)) return false;
        const QColor color(text);
        if (!color.isValid()) return Fail(where + QLatin1Char('.') + key, QStringLiteral("is not a colour: ") + text);
        out = color;
        return true;
    }
    // Error paths start at the key itself, e.g. "bleed.top", since edges sit at the document's top
    // level. Each side must lie in 0 to Edges::kMax points, and absent sides keep Edges' defaults.
    bool OptionalEdges(const QJsonObject& o, const QString& key, Edges& out) {
        if (!o.contains(key)) return true;
        if (!o.value(key).isObject()) return Fail(key, QStringLiteral("must be an object {top, bottom, inside, outside}"));
        const QJsonObject e = o.value(key).toObject();
        Edges edges;
        if (!OptionalNumber(e, QStringLiteral("top"), key, edges.top) ||
            !OptionalNumber(e, QStringLiteral("bottom"), key, edges.bottom) ||
            !OptionalNumber(e, QStringLiteral("inside"), key, edges.inside) ||
            !OptionalNumber(e, QStringLiteral("outside"), key, edges.outside))
            return false;
        for (double d : {edges.top, edges.bottom, edges.inside, edges.outside})
            if (d < 0 || d > Edges::kMax)
                return Fail(key, QStringLiteral("must be between 0 and %1 points").arg(Edges::kMax));
        out = edges;
        return true;
    }
    bool Frame(const QJsonObject& o, const QString& where, QRectF& out) {
        const QJsonValue v = o.value(QStringLiteral("frame"));
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != 4) return Fail(where + QStringLiteral(".frame"), QStringLiteral("must be [x, y, w, h]"));
        double n[4];
        for (int i = 0; i < 4; ++i)
            if (!Number(a.at(i), where + QStringLiteral(".frame"), n[i])) return false;
        // Each coordinate may lie up to ten page sides off in either direction; the test is
        // written negated, so a NaN would fail too.
        for (double d : n)
            if (!(d >= -Document::kMaxPageSide * 10 && d <= Document::kMaxPageSide * 10))
                return Fail(where + QStringLiteral(".frame"), QStringLiteral("lies too far off the page"));
        // Width and height may be zero but not negative.
        if (n[2] < 0 || n[3] < 0) return Fail(where + QStringLiteral(".frame"), QStringLiteral("has a negative size"));
        out = QRectF(n[0], n[1], n[2], n[3]);
        return true;
    }
    bool ParseItem(const QJsonValue& value, const QString& where, const QDir& folder, Item& item) {
        if (!value.isObject()) return Fail(where, QStringLiteral("must be an object"));
        const QJsonObject o = value.toObject();
        // A missing or non-string "type" reads as empty and fails like an unknown one.
        const QString type = o.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("text")) item.kind = Item::Kind::Text;
        else if (type == QLatin1String("rect")) item.kind = Item::Kind::Rect;
        else if (type == QLatin1String("image")) item.kind = Item::Kind::Image;
        else return Fail(where + QStringLiteral(".type"), QStringLiteral("must be \"text\", \"rect\" or \"image\""));
        if (!Frame(o, where, item.frame) || !OptionalBool(o, QStringLiteral("hidden"), where, item.hidden)) return false;
        switch (item.kind) {
        case Item::Kind::Text:
            if (!OptionalString(o, QStringLiteral("font"), where, item.fontFamily) ||
                !OptionalString(o, QStringLiteral("style"), where, item.fontStyle) ||
                !OptionalNumber(o, QStringLiteral("size"), where, item.fontSize) ||
                !OptionalString(o, QStringLiteral("text"), where, item.text) ||
                !OptionalColor(o, QStringLiteral("color"), where, item.color))
                return false;
            // Font and size are checked after reading, so an absent key passes only if the value
            // `item` already holds passes these checks.
            if (item.fontFamily.isEmpty()) return Fail(where + QStringLiteral(".font"), QStringLiteral("is missing"));
            if (item.text.size() > Document::kMaxTextLength)
                return Fail(where + QStringLiteral(".text"), QStringLiteral("has %1 characters, more than the %2 allowed")
                                                                 .arg(item.text.size()).arg(Document::kMaxTextLength));
            if (!(item.fontSize > 0 && item.fontSize <= 1296))
                return Fail(where + QStringLiteral(".size"), QStringLiteral("must be between 0 and 1296 points"));
            break;
        case Item::Kind::Rect:
            if (!OptionalColor(o, QStringLiteral("fill"), where, item.fill) ||
                !OptionalColor(o, QStringLiteral("stroke"), where, item.stroke) ||
                !OptionalNumber(o, QStringLiteral("strokeWidth"), where, item.strokeWidth))
                return false;
            // strokeWidth must lie within 0 to 1000 points; when absent, the width `item` starts
            // with must pass the same check.
            if (item.strokeWidth < 0 || item.strokeWidth > 1000)
                return Fail(where + QStringLiteral(".strokeWidth"), QStringLiteral("must be between 0 and 1000 points"));
            break;
        case Item::Kind::Image:
            if (!OptionalString(o, QStringLiteral("link"), where, item.link)) return false;
            if (item.link.isEmpty()) return Fail(where + QStringLiteral(".link"), QStringLiteral("is missing"));
            // The link is kept as written for saving, while linkPath resolves it against the
            // document's folder: link "img/a.png" in /d gives /d/img/a.png.
            item.linkPath = QDir::cleanPath(folder.absoluteFilePath(item.link));
            break;
        }
        return true;
    }
};

QJsonArray FrameArray(const QRectF& r) { return QJsonArray{r.x(), r.y(), r.width(), r.height()}; }

QJsonObject EdgesObject(const Edges& e) {
    return QJsonObject{{QStringLiteral("top"), e.top},
                       {QStringLiteral("bottom"), e.bottom},
                       {QStringLiteral("inside"), e.inside},
                       {QStringLiteral("outside"), e.outside}};
}

// Opaque colours are written as #RRGGBB, others as #AARRGGBB with alpha first, so red at alpha 128
// becomes "#80ff0000".
QString ColorText(const QColor& c) { return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb); }

}  // namespace

Document::Document() : Document(QStringLiteral("Untitled-%1").arg(++g_untitled)) {}

// A new document starts with one empty page.
Document::Document(const QString& name) : pages(1), name_(name) {}

Document Document::NewNamed(const QString& name) {
    // A trailing ".lhd" is dropped from the name, so "Report.lhd" gives "Report"; DefaultSavePath
    // adds it back.
    return Document(name.endsWith(kExtension) ? name.left(name.size() - kExtension.size()) : name);
}

bool Document::Load(const QString& path, QString* error) {
    QByteArray bytes;
    if (!ReadWholeFile(path, kMaxFileBytes, bytes, error)) return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // FromJson leaves the document as it was when it fails.
    if (!FromJson(bytes, QFileInfo(absolute).absolutePath(), error)) {
        // The reason gains the file name in front, e.g. "a.lhd: pages: must be a non-empty array".
        if (error) *error = QFileInfo(path).fileName() + QStringLiteral(": ") + *error;
        return false;
    }
    filePath_ = absolute;
    modified_ = false;
    return true;
}

bool Document::FromJson(const QByteArray& json, const QString& folder, QString* error) {
    // FromJson applies the same size bound as Load's read to whatever bytes it is given.
    if (json.size() > kMaxFileBytes) {
        if (error) *error = QStringLiteral("a document is larger than %1").arg(SizeText(kMaxFileBytes));
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error) *error = QStringLiteral("malformed JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString());
        return false;
    }
    if (!doc.isObject()) {
        if (error) *error = QStringLiteral("a document must be a JSON object");
        return false;
    }
    const QJsonObject o = doc.object();
    Reader r;
    const QDir dir(folder);
    // Copies the Reader's first message into `error`, which may be null.
    const auto fail = [&] {
        if (error) *error = r.error;
        return false;
    };

    const QJsonArray size = o.value(QStringLiteral("pageSize")).toArray();
    double w = 0, h = 0;
    if (!o.value(QStringLiteral("pageSize")).isArray() || size.size() != 2) {
        r.Fail(QStringLiteral("pageSize"), QStringLiteral("must be [width, height] in points"));
        return fail();
    }
    if (!r.Number(size.at(0), QStringLiteral("pageSize"), w) || !r.Number(size.at(1), QStringLiteral("pageSize"), h)) return fail();
    // The negated test refuses sides outside kMinPageSide to kMaxPageSide points and would refuse
    // NaN too; the message shows both numbers.
    if (!(w >= kMinPageSide && w <= kMaxPageSide && h >= kMinPageSide && h <= kMaxPageSide)) {
        r.Fail(QStringLiteral("pageSize"), QStringLiteral("%1 x %2 points is not a usable page size (%3 to %4 points a side)")
                                               .arg(w).arg(h).arg(kMinPageSide).arg(kMaxPageSide));
        return fail();
    }
    // Work happens on a copy, so any later failure leaves *this as it was; the name and file path
    // come along with the copy.
    Document result(*this);
    result.pageSize = QSizeF(w, h);
    // Optional settings are reset first, so a key absent from the JSON means its default rather
    // than what this document held before.
    result.facingPages = false;
    result.bleed = result.slug = Edges();
    result.hyphenationExceptions.clear();
    if (!r.OptionalBool(o, QStringLiteral("facingPages"), QString(), result.facingPages) ||
        !r.OptionalEdges(o, QStringLiteral("bleed"), result.bleed) || !r.OptionalEdges(o, QStringLiteral("slug"), result.slug))
        return fail();
    if (o.contains(QStringLiteral("hyphenationExceptions"))) {
        const QJsonValue v = o.value(QStringLiteral("hyphenationExceptions"));
        if (!v.isArray()) {
            r.Fail(QStringLiteral("hyphenationExceptions"), QStringLiteral("must be an array of words"));
            return fail();
        }
        for (const QJsonValue& word : v.toArray()) {
            if (!word.isString()) {
                r.Fail(QStringLiteral("hyphenationExceptions"), QStringLiteral("must be an array of words"));
                return fail();
            }
            result.hyphenationExceptions << word.toString();
        }
    }
    const QJsonValue pagesValue = o.value(QStringLiteral("pages"));
    if (!pagesValue.isArray() || pagesValue.toArray().isEmpty()) {
        r.Fail(QStringLiteral("pages"), QStringLiteral("must be a non-empty array"));
        return fail();
    }
    if (pagesValue.toArray().size() > kMaxPages) {
        r.Fail(QStringLiteral("pages"),
               QStringLiteral("%1 pages are more than the %2 allowed").arg(pagesValue.toArray().size()).arg(kMaxPages));
        return fail();
    }
    result.pages.clear();
    const QJsonArray pageArray = pagesValue.toArray();
    qint64 itemCount = 0;
    for (int p = 0; p < pageArray.size(); ++p) {
        const QString where = QStringLiteral("page %1").arg(p + 1);
        if (!pageArray.at(p).isObject()) {
            r.Fail(where, QStringLiteral("must be an object"));
            return fail();
        }
        // A page without "items" is an empty page; an "items" that is not an array fails.
        const QJsonValue items = pageArray.at(p).toObject().value(QStringLiteral("items"));
        if (!items.isUndefined() && !items.isArray()) {
            r.Fail(where + QStringLiteral(".items"), QStringLiteral("must be an array"));
            return fail();
        }
        Page page;
        const QJsonArray itemArray = items.toArray();
        // The item count runs across all pages, so the bound is for the whole document, not each
        // page; the error names the page that crosses it.
        itemCount += itemArray.size();
        if (itemCount > kMaxItems) {
            r.Fail(where, QStringLiteral("brings the items past the %1 allowed").arg(kMaxItems));
            return fail();
        }
        for (int i = 0; i < itemArray.size(); ++i) {
            Item item;
            if (!r.ParseItem(itemArray.at(i), where + QStringLiteral(" item %1").arg(i + 1), dir, item)) return fail();
            page.items.push_back(item);
        }
        result.pages.push_back(std::move(page));
    }
    *this = result;
    return true;
}

QByteArray Document::ToJson() const {
    QJsonObject o;
    // facingPages, bleed and slug are always written, while hyphenation exceptions, hidden and
    // rect colours appear only when set or valid. Absent keys read back as whatever Document and
    // Item start with.
    o.insert(QStringLiteral("pageSize"), QJsonArray{pageSize.width(), pageSize.height()});
    o.insert(QStringLiteral("facingPages"), facingPages);
    o.insert(QStringLiteral("bleed"), EdgesObject(bleed));
    o.insert(QStringLiteral("slug"), EdgesObject(slug));
    if (!hyphenationExceptions.isEmpty())
        o.insert(QStringLiteral("hyphenationExceptions"), QJsonArray::fromStringList(hyphenationExceptions));
    QJsonArray pageArray;
    for (const Page& page : pages) {
        QJsonArray itemArray;
        for (const Item& item : page.items) {
            QJsonObject i;
            i.insert(QStringLiteral("frame"), FrameArray(item.frame));
            if (item.hidden) i.insert(QStringLiteral("hidden"), true);
            switch (item.kind) {
            case Item::Kind::Text:
                i.insert(QStringLiteral("type"), QStringLiteral("text"));
                i.insert(QStringLiteral("font"), item.fontFamily);
                i.insert(QStringLiteral("style"), item.fontStyle);
                i.insert(QStringLiteral("size"), item.fontSize);
                i.insert(QStringLiteral("text"), item.text);
                i.insert(QStringLiteral("color"), ColorText(item.color));
                break;
            case Item::Kind::Rect:
                i.insert(QStringLiteral("type"), QStringLiteral("rect"));
                if (item.fill.isValid()) i.insert(QStringLiteral("fill"), ColorText(item.fill));
                if (item.stroke.isValid()) i.insert(QStringLiteral("stroke"), ColorText(item.stroke));
                i.insert(QStringLiteral("strokeWidth"), item.strokeWidth);
                break;
            case Item::Kind::Image:
                i.insert(QStringLiteral("type"), QStringLiteral("image"));
                // Only the link as written goes out; linkPath is rebuilt from it against the
                // file's folder on load.
                i.insert(QStringLiteral("link"), item.link);
                break;
            }
            itemArray.append(i);
        }
        pageArray.append(QJsonObject{{QStringLiteral("items"), itemArray}});
    }
    o.insert(QStringLiteral("pages"), pageArray);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool Document::Save(const QString& path, QString* error) {
    const QString target = QFileInfo(path.isEmpty() ? DefaultSavePath() : path).absoluteFilePath();
    // Links stay as written, so they must be relative to the new folder when the folder changes.
    Document saved(*this);
    const QDir dir(QFileInfo(target).absolutePath());
    for (Page& page : saved.pages)
        for (Item& item : page.items)
            if (item.kind == Item::Kind::Image && !item.linkPath.isEmpty()) item.link = dir.relativeFilePath(item.linkPath);
    if (!WriteWholeFile(target, saved.ToJson(), error, "save")) return false;
    saved.filePath_ = target;
    saved.modified_ = false;
    *this = saved;
    return true;
}

// Until the document is saved or loaded, its name without extension is shown; afterwards, the file
// name with its extension.
QString Document::DisplayName() const { return filePath_.isEmpty() ? name_ : QFileInfo(filePath_).fileName(); }

QString Document::DefaultSavePath() const {
    // A document with no file saves in the current working directory as its name plus ".lhd", e.g.
    // Untitled-2.lhd.
    return filePath_.isEmpty() ? QDir::current().absoluteFilePath(name_ + kExtension) : filePath_;
}

std::vector<int> Document::SpreadOf(int index) const {
    // Without facing pages each page stands alone; with them, page 0 is alone and each odd index
    // starts a pair with the page after it. Index 4 gives {3, 4}; in a four-page document, index 3
    // gives {3}, since page 4 does not exist.
    if (!facingPages || index == 0) return {index};
    const int left = index % 2 == 1 ? index : index - 1;
    std::vector<int> spread{left};
    if (left + 1 < static_cast<int>(pages.size())) spread.push_back(left + 1);
    return spread;
}

}  // namespace host
