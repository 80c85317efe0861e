#pragma once

#include <vector>

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A page-layout document: pages of text, rectangle and image items, kept as a JSON file
// NAME.lhd. Lengths are in points; frames are relative to the page's top left corner.
namespace host {

// Distances beyond the trim on each side; inside is the binding side of a facing page.
struct Edges {
    // The largest distance, for bleed and slug as for the marks' offset.
    static constexpr double kMax = 6480;

    double top = 0, bottom = 0, inside = 0, outside = 0;
    bool operator==(const Edges& o) const {
        return top == o.top && bottom == o.bottom && inside == o.inside && outside == o.outside;
    }
};

struct Item {
    enum class Kind { Text, Rect, Image };
    Kind kind = Kind::Text;
    QRectF frame;
    // On a hidden layer: not printed, packaged only when hidden content is included.
    bool hidden = false;
    // Text.
    QString fontFamily, fontStyle = QStringLiteral("Regular");
    double fontSize = 12;
    QString text;
    QColor color = Qt::black;
    // Rectangle; an invalid colour paints nothing.
    QColor fill, stroke;
    double strokeWidth = 0;
    // Image: the link as written in the file (relative to the document) and its absolute path.
    QString link, linkPath;
};

struct Page {
    std::vector<Item> items;
};

class Document {
public:
    // Pages of a size in points within these bounds; anything else is refused as absurd.
    static constexpr double kMinPageSide = 1, kMaxPageSide = 15552;
    // Bounds on what a document may hold, far above any real one, so that neither loading nor
    // drawing it can run out of memory: the file in bytes, its pages, its items on all pages
    // together, one text item's characters.
    static constexpr qint64 kMaxFileBytes = qint64(128) << 20;
    static constexpr int kMaxPages = 100000;
    static constexpr int kMaxItems = 1000000;
    static constexpr int kMaxTextLength = 1 << 18;

    // An empty document of one Letter page, never saved, named "Untitled-N" (N counts up per process).
    Document();
    // The same named `name` (".lhd" added when missing); saving it without a path writes that file
    // into the current folder.
    static Document NewNamed(const QString& name);

    // Replaces this document with the file's content. False with a one-line reason for a missing
    // or unreadable file, anything but a regular file, malformed JSON, a wrong type, an absurd page
    // size or a bound above exceeded; then unchanged.
    bool Load(const QString& path, QString* error);
    // Parses document JSON whose links are relative to `folder`. Same failures as Load.
    bool FromJson(const QByteArray& json, const QString& folder, QString* error);
    // Writes the document to `path` (empty: its own file, or DefaultSavePath() when never saved)
    // through a temporary file renamed into place, so a failed save leaves the old file whole.
    // On success the document lives at that file and is no longer modified.
    bool Save(const QString& path, QString* error);
    // The document as indented JSON with links as written (the interchange copy).
    QByteArray ToJson() const;

    // The absolute file, empty for a document never saved.
    QString FilePath() const { return filePath_; }
    // The file name with its extension, or "Untitled-N" / the name given to NewNamed.
    QString DisplayName() const;
    // Where Save without a path writes: the own file, else NAME.lhd in the current folder.
    QString DefaultSavePath() const;
    bool IsSaved() const { return !filePath_.isEmpty(); }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // Facing pages: page index 0 is a right-hand page, then left, right, and so on.
    bool IsLeftPage(int index) const { return facingPages && index % 2 == 1; }
    // The page indices of the spread holding `index` (one page when not facing), left to right.
    std::vector<int> SpreadOf(int index) const;

    QSizeF pageSize{612, 792};
    bool facingPages = false;
    Edges bleed, slug;
    std::vector<Page> pages;
    // Words with the document's own hyphenation points ("ex-am-ple").
    QStringList hyphenationExceptions;

private:
    explicit Document(const QString& name);

    QString filePath_, name_;
    bool modified_ = false;
};

}  // namespace host
