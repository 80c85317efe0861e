#include "PdfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <map>
#include <set>

#include <unistd.h>

// Only std::shared_ptr from qpdf: its old PointerHolder stays out.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryFile>

#include "host/model/Document.h"
#include "host/model/Files.h"

namespace host {

namespace {

// Length of a crop mark and width of the band the marks stand in; the other marks are sized from it.
constexpr double kMarkLength = 18;
// Side of a colour bar patch.
constexpr double kPatch = kMarkLength * 0.55;
// Size of the page information's type.
constexpr double kPageInfoSize = 6;

// Decoded images this small stay for the rest of the write, up to the total, so that a logo on
// every page is decoded once and the PDF holds it once; larger ones go once drawn.
constexpr qint64 kKeptImageBytes = qint64(4) << 20, kKeptImagesBytes = qint64(64) << 20;

// The colour bar: solid process inks, their overprints, then a black tint ramp (C, M, Y, K).
struct Ink {
    double c, m, y, k;
};
constexpr Ink kColorBar[] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1},    {1, 1, 0, 0},    {1, 0, 1, 0},
                             {0, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0.75}, {0, 0, 0, 0.5}, {0, 0, 0, 0.25}, {0, 0, 0, 0.1}};
constexpr int kColorBarPatches = sizeof kColorBar / sizeof kColorBar[0];

// Distances beyond the trim by the sides of the output page.
struct Sides {
    double top = 0, bottom = 0, left = 0, right = 0;
};

// Where the printer's marks go on one output page, from its top left. Lines and targets are in
// the registration colour; the page information's text is fitted to its box when drawn.
struct MarkPlan {
    std::vector<QLineF> lines;
    std::vector<QPointF> targets;
    std::vector<std::pair<QRectF, Ink>> patches;
    QRectF pageInfo;
    bool Empty() const { return lines.empty() && targets.empty() && patches.empty(); }
};

// One output page: a document page or a spread, with its geometry in points from the top left.
struct OutputPage {
    const Document* document = nullptr;
    std::vector<int> pages;
    QSizeF media;
    QRectF trim, bleed;
    // What is shown: the bleed, or the slug area around it when the slug is included.
    QRectF visible;
    MarkPlan marks;
};

Sides PageSides(const Edges& e, const Document& d, int leftPage, int rightPage) {
    // The inside edge is the binding: left of a right-hand page, right of a left-hand one.
    const bool leftIsLeftPage = d.IsLeftPage(leftPage), rightIsLeftPage = d.IsLeftPage(rightPage);
    return Sides{e.top, e.bottom, leftIsLeftPage ? e.outside : e.inside, rightIsLeftPage ? e.inside : e.outside};
}

// Space along a band of marks between the crop marks, less the registration target in its middle.
std::vector<std::pair<double, double>> FreeSpans(double from, double to, bool target, double gap) {
    const double middle = (from + to) / 2;
    std::vector<std::pair<double, double>> spans;
    if (!target) {
        spans.emplace_back(from + gap, to - gap);
    } else {
        spans.emplace_back(from + gap, middle - kMarkLength / 2 - gap);
        spans.emplace_back(middle + kMarkLength / 2 + gap, to - gap);
    }
    return spans;
}

// Marks stand in bands kMarkLength wide outside the trim, beyond the bleed and the marks' offset:
// crop and bleed marks in the corners, registration targets in the middle of each band, the
// colour bar along the top and the page information along the bottom, each between the others.
MarkPlan PlanMarks(const OutputPage& page, const Sides& start, const PdfExportSettings& s, QSet<QString>& notes) {
    MarkPlan plan;
    const QRectF& t = page.trim;
    const QRectF& b = page.bleed;
    const double gap = std::max(1.5, s.marksWeight);
    const auto corners = [&](const QRectF& r, double length, bool skipCropLines) {
        // From the start of each band outward, along the edges of `r`.
        const double x0[2] = {t.left() - start.left, t.right() + start.right};
        const double y0[2] = {t.top() - start.top, t.bottom() + start.bottom};
        for (int side = 0; side < 2; ++side) {
            const double dir = side == 0 ? -1 : 1;
            for (const double y : {r.top(), r.bottom()})
                if (!(skipCropLines && (y == t.top() || y == t.bottom())))
                    plan.lines.emplace_back(QPointF(x0[side], y), QPointF(x0[side] + dir * length, y));
            for (const double x : {r.left(), r.right()})
                if (!(skipCropLines && (x == t.left() || x == t.right())))
                    plan.lines.emplace_back(QPointF(x, y0[side]), QPointF(x, y0[side] + dir * length));
        }
    };
    if (s.cropMarks) corners(t, kMarkLength, false);
    // A bleed mark on a side without bleed would lie on the crop mark.
    if (s.bleedMarks && b != t) corners(b, kMarkLength * 0.6, s.cropMarks);
    const bool wide = t.width() > kMarkLength + 2 * gap, tall = t.height() > kMarkLength + 2 * gap;
    if (s.registrationMarks) {
        if (wide) {
            plan.targets.emplace_back(t.center().x(), t.top() - start.top - kMarkLength / 2);
            plan.targets.emplace_back(t.center().x(), t.bottom() + start.bottom + kMarkLength / 2);
        }
        if (tall) {
            plan.targets.emplace_back(t.left() - start.left - kMarkLength / 2, t.center().y());
            plan.targets.emplace_back(t.right() + start.right + kMarkLength / 2, t.center().y());
        }
        if (!wide || !tall) notes.insert(QStringLiteral("registration marks left out beside a side of the trim of %1 pt or less").arg(kMarkLength + 2 * gap));
    }
    const bool target = s.registrationMarks && wide;
    if (s.colorBars) {
        const double y = t.top() - start.top - kMarkLength / 2 - kPatch / 2;
        int next = 0;
        for (const auto& [from, to] : FreeSpans(t.left(), t.right(), target, gap))
            for (double x = from; next < kColorBarPatches && x + kPatch <= to; x += kPatch)
                plan.patches.emplace_back(QRectF(x, y, kPatch, kPatch), kColorBar[next++]);
        if (next < kColorBarPatches)
            notes.insert(next == 0 ? QStringLiteral("the colour bar left out: no room on a page %1 pt wide").arg(t.width())
                                   : QStringLiteral("the colour bar shortened to %1 of its %2 patches on a page %3 pt wide")
                                         .arg(next).arg(kColorBarPatches).arg(t.width()));
    }
    if (s.pageInfo) {
        const auto span = FreeSpans(t.left(), t.right(), target, gap).front();
        plan.pageInfo = QRectF(span.first, t.bottom() + start.bottom + 2, std::max(0.0, span.second - span.first), kMarkLength - 4);
    }
    return plan;
}

OutputPage Layout(const Document& d, const std::vector<int>& pages, const PdfExportSettings& s, QSet<QString>& notes) {
    OutputPage out;
    out.document = &d;
    out.pages = pages;
    const Sides bleed = PageSides(s.useDocumentBleed ? d.bleed : s.bleed, d, pages.front(), pages.back());
    const Sides slug = s.includeSlug ? PageSides(d.slug, d, pages.front(), pages.back()) : Sides();
    const bool marks = s.AnyMarks();
    Sides start;
    const auto extent = [&](double b, double sl, double& from) {
        from = std::max(s.marksOffset, b);
        return std::max({b, sl, marks ? from + kMarkLength : 0.0});
    };
    Sides e;
    e.top = extent(bleed.top, slug.top, start.top);
    e.bottom = extent(bleed.bottom, slug.bottom, start.bottom);
    e.left = extent(bleed.left, slug.left, start.left);
    e.right = extent(bleed.right, slug.right, start.right);
    const double w = d.pageSize.width() * pages.size(), h = d.pageSize.height();
    out.media = QSizeF(w + e.left + e.right, h + e.top + e.bottom);
    out.trim = QRectF(e.left, e.top, w, h);
    out.bleed = out.trim.adjusted(-bleed.left, -bleed.top, bleed.right, bleed.bottom);
    out.visible = out.trim.adjusted(-std::max(bleed.left, slug.left), -std::max(bleed.top, slug.top),
                                    std::max(bleed.right, slug.right), std::max(bleed.bottom, slug.bottom));
    if (marks) out.marks = PlanMarks(out, start, s, notes);
    return out;
}

QString PageLabel(const OutputPage& page) {
    if (page.pages.size() == 1) return QStringLiteral("Page %1").arg(page.pages.front() + 1);
    return QStringLiteral("Pages %1-%2").arg(page.pages.front() + 1).arg(page.pages.back() + 1);
}

// The output pages of `parts`, each spread once; false with the reason for a page past the end.
bool LayoutPages(const std::vector<PdfPart>& parts, const PdfExportSettings& settings, std::vector<OutputPage>& pages,
                 QSet<QString>& notes, QString* error) {
    for (const PdfPart& part : parts) {
        if (!part.document) {
            if (error) *error = QStringLiteral("a part has no document");
            return false;
        }
        const Document& d = *part.document;
        const int count = static_cast<int>(d.pages.size());
        std::vector<int> done;  // first pages of the spreads written, so a spread is written once
        for (int index : part.pages) {
            if (index < 0 || index >= count) {
                if (error) *error = QStringLiteral("%1 has no page %2").arg(d.DisplayName()).arg(index + 1);
                return false;
            }
            const std::vector<int> unit = settings.spreads ? d.SpreadOf(index) : std::vector<int>{index};
            if (settings.spreads) {
                if (std::find(done.begin(), done.end(), unit.front()) != done.end()) continue;
                done.push_back(unit.front());
            }
            pages.push_back(Layout(d, unit, settings, notes));
        }
    }
    return true;
}

class Painter {
public:
    Painter(QPainter& p, const PdfExportSettings& s, QSet<QString>& notes) : p_(p), s_(s), notes_(notes) {}

    bool DrawPage(const OutputPage& page, QString* error) {
        p_.save();
        p_.setClipRect(page.visible);
        const Document& d = *page.document;
        for (size_t k = 0; k < page.pages.size(); ++k) {
            const QPointF origin(page.trim.left() + k * d.pageSize.width(), page.trim.top());
            p_.save();
            p_.translate(origin);
            for (const Item& item : d.pages[page.pages[k]].items) {
                if (item.hidden) continue;
                // What lies wholly outside is not written at all, so that no tool finds it.
                const double stroke = item.kind == Item::Kind::Rect && item.stroke.isValid() ? item.strokeWidth / 2 : 0;
                const QRectF extent = item.frame.normalized().adjusted(-stroke - 0.01, -stroke - 0.01, stroke + 0.01, stroke + 0.01);
                if (!extent.translated(origin).intersects(page.visible)) continue;
                if (!DrawItem(item, d, page.pages[k], error)) {
                    p_.restore();
                    p_.restore();
                    return false;
                }
            }
            p_.restore();
        }
        p_.restore();
        if (s_.pageInfo) PageInfo(page);
        return true;
    }

    // The marks the PDF gets in its own colours, in RGB, for a picture of the page.
    void DrawMarks(const MarkPlan& plan) {
        p_.save();
        p_.setPen(QPen(Qt::black, s_.marksWeight, Qt::SolidLine, Qt::FlatCap));
        p_.setBrush(Qt::NoBrush);
        for (const QLineF& line : plan.lines) p_.drawLine(line);
        for (const QPointF& c : plan.targets) {
            p_.drawEllipse(c, kMarkLength / 4, kMarkLength / 4);
            p_.drawLine(QPointF(c.x() - kMarkLength / 2, c.y()), QPointF(c.x() + kMarkLength / 2, c.y()));
            p_.drawLine(QPointF(c.x(), c.y() - kMarkLength / 2), QPointF(c.x(), c.y() + kMarkLength / 2));
        }
        for (const auto& [rect, ink] : plan.patches)
            p_.fillRect(rect, QColor::fromCmykF(ink.c, ink.m, ink.y, ink.k));
        p_.restore();
    }

private:
    bool DrawItem(const Item& item, const Document& d, int pageIndex, QString* error) {
        switch (item.kind) {
        case Item::Kind::Rect:
            p_.setPen(item.stroke.isValid() && item.strokeWidth > 0 ? QPen(item.stroke, item.strokeWidth) : QPen(Qt::NoPen));
            p_.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            p_.drawRect(item.frame);
            return true;
        case Item::Kind::Text: {
            QFont font(item.fontFamily);
            font.setStyleName(item.fontStyle);
            font.setPointSizeF(item.fontSize);
            p_.setFont(font);
            p_.setPen(item.color);
            p_.drawText(item.frame, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item.text);
            return true;
        }
        case Item::Kind::Image: {
            const auto kept = images_.constFind(item.linkPath);
            if (kept != images_.constEnd()) {
                p_.drawImage(item.frame, kept.value());
                return true;
            }
            QImage image;
            if (!ReadImage(item, d, pageIndex, image, error)) return false;
            p_.drawImage(item.frame, image);
            if (image.sizeInBytes() <= kKeptImageBytes && keptBytes_ + image.sizeInBytes() <= kKeptImagesBytes) {
                keptBytes_ += image.sizeInBytes();
                images_.insert(item.linkPath, image);
            }
            return true;
        }
        }
        return true;
    }

    // Decodes the linked image, refusing one beyond the bounds before its pixels are made.
    bool ReadImage(const Item& item, const Document& d, int pageIndex, QImage& image, QString* error) {
        const QString where = QStringLiteral("%1, page %2").arg(d.DisplayName()).arg(pageIndex + 1);
        const auto fail = [&](const QString& why) {
            if (error) *error = QStringLiteral("%1: %2").arg(where, why);
            return false;
        };
        if (!QFileInfo::exists(item.linkPath)) return fail(QStringLiteral("the linked file %1 is missing").arg(item.link));
        QByteArray bytes;
        QString why;
        if (!ReadWholeFile(item.linkPath, kMaxImageFileBytes, bytes, &why)) return fail(why);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const auto tooLarge = [&](const QSize& size) {
            return fail(QStringLiteral("the image %1 has %2 x %3 pixels, more than the %4 allowed")
                            .arg(item.link).arg(size.width()).arg(size.height()).arg(kMaxImagePixels));
        };
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() > kMaxImagePixels) return tooLarge(size);
        image = reader.read();
        if (image.isNull())
            return fail(QStringLiteral("cannot read the image %1: %2").arg(item.link, reader.errorString()));
        // Not every format tells its size before decoding.
        if (qint64(image.width()) * image.height() > kMaxImagePixels) return tooLarge(image.size());
        return true;
    }

    // File, page, date and time; on a narrow page the time goes, then the date, then the name.
    void PageInfo(const OutputPage& page) {
        const QRectF& box = page.marks.pageInfo;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(kPageInfoSize);
        const QFontMetricsF metrics(font, p_.device());
        const QDateTime now = QDateTime::currentDateTime();
        const QString name = page.document->DisplayName(), label = PageLabel(page);
        const QString date = now.toString(QStringLiteral("yyyy-MM-dd")), time = now.toString(QStringLiteral("HH:mm"));
        const struct {
            QString text;
            const char* note;
        } tries[] = {
            {QStringLiteral("%1  %2  %3 %4").arg(name, label, date, time), nullptr},
            {QStringLiteral("%1  %2  %3").arg(name, label, date), "without the time"},
            {QStringLiteral("%1  %2").arg(name, label), "without the date and time"},
            {label, "to the page number"},
            {label.mid(label.indexOf(QLatin1Char(' ')) + 1), "to the page number alone"},
        };
        for (const auto& t : tries)
            if (metrics.horizontalAdvance(t.text) <= box.width()) {
                if (t.note) notes_.insert(QStringLiteral("the page information shortened %1 to fit beside the marks").arg(QLatin1String(t.note)));
                p_.save();
                p_.setFont(font);
                p_.setPen(Qt::black);
                p_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t.text);
                p_.restore();
                return;
            }
        notes_.insert(QStringLiteral("the page information left out: no room beside the marks"));
    }

    QPainter& p_;
    const PdfExportSettings& s_;
    QSet<QString>& notes_;
    QHash<QString, QImage> images_;
    qint64 keptBytes_ = 0;
};

// Qt's drawing into a file, buffered, keeping the system's reason of the first failed write.
class DrawnFile : public QIODevice {
public:
    explicit DrawnFile(int fd) : fd_(fd) { open(QIODevice::WriteOnly); }
    ~DrawnFile() override { Flush(); }
    // 0 once everything is written, else the errno of the failure.
    int Flush() {
        for (int done = 0; error_ == 0 && done < buffer_.size();) {
            const ssize_t n = ::write(fd_, buffer_.constData() + done, static_cast<size_t>(buffer_.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = errno;
            else done += static_cast<int>(n);
        }
        buffer_.clear();
        return error_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (error_) return -1;
        buffer_.append(data, static_cast<int>(size));
        if (buffer_.size() >= (1 << 16) && Flush()) return -1;
        return size;
    }

private:
    int fd_;
    int error_ = 0;
    QByteArray buffer_;
};

QByteArray Number(double v) {
    QByteArray n = QByteArray::number(v, 'f', 3);
    while (n.endsWith('0')) n.chop(1);
    if (n.endsWith('.')) n.chop(1);
    return n == "-0" ? "0" : n;
}

// The marks as PDF content in the registration colour `/LhAll` and process inks, in PDF space
// (y up from `top`).
QByteArray MarksContent(const MarkPlan& plan, double weight, double top) {
    const auto pt = [&](const QPointF& p) { return Number(p.x()) + ' ' + Number(top - p.y()); };
    QByteArray c = "q\n";
    for (const auto& [r, ink] : plan.patches)
        c += Number(ink.c) + ' ' + Number(ink.m) + ' ' + Number(ink.y) + ' ' + Number(ink.k) + " k " +
             Number(r.left()) + ' ' + Number(top - r.bottom()) + ' ' + Number(r.width()) + ' ' + Number(r.height()) + " re f\n";
    if (!plan.lines.empty() || !plan.targets.empty()) {
        c += "/LhAll CS 1 SCN " + Number(weight) + " w 0 J 0 j [] 0 d\n";
        for (const QLineF& l : plan.lines) c += pt(l.p1()) + " m " + pt(l.p2()) + " l S\n";
        const double r = kMarkLength / 4, k = r * 0.5523;
        for (const QPointF& o : plan.targets) {
            const double x = o.x(), y = top - o.y();
            const auto p = [](double a, double b) { return Number(a) + ' ' + Number(b); };
            c += p(x + r, y) + " m " + p(x + r, y + k) + ' ' + p(x + k, y + r) + ' ' + p(x, y + r) + " c " +
                 p(x - k, y + r) + ' ' + p(x - r, y + k) + ' ' + p(x - r, y) + " c " + p(x - r, y - k) + ' ' +
                 p(x - k, y - r) + ' ' + p(x, y - r) + " c " + p(x + k, y - r) + ' ' + p(x + r, y - k) + ' ' +
                 p(x + r, y) + " c h S\n";
            c += p(x - kMarkLength / 2, y) + " m " + p(x + kMarkLength / 2, y) + " l S " + p(x, y - kMarkLength / 2) +
                 " m " + p(x, y + kMarkLength / 2) + " l S\n";
        }
    }
    return c + "Q\n";
}

// A subset's name as the PDF reference prescribes, "ABCDEF+Name": the tag the font descriptor
// has, else one made from the name and the object.
void TagSubset(QPDFObjectHandle font, std::set<QPDFObjGen>& done) {
    if (!font.isDictionary() || (font.isIndirect() && !done.insert(font.getObjGen()).second)) return;
    QPDFObjectHandle described = font;
    if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
        QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
        if (!descendants.isArray() || descendants.getArrayNItems() < 1) return;
        described = descendants.getArrayItem(0);
    }
    QPDFObjectHandle descriptor = described.getKey("/FontDescriptor");
    QPDFObjectHandle base = font.getKey("/BaseFont");
    if (!descriptor.isDictionary() || !base.isName()) return;
    if (!descriptor.hasKey("/FontFile2") && !descriptor.hasKey("/FontFile3") && !descriptor.hasKey("/FontFile")) return;
    const std::string name = base.getName().substr(1);
    if (name.size() > 7 && name[6] == '+') return;  // tagged already
    std::string tag;
    QPDFObjectHandle given = descriptor.getKey("/FontName");
    const std::string own = given.isName() ? given.getName().substr(1) : std::string();
    if (own.size() > 7 && own[6] == '+' && std::all_of(own.begin(), own.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; })) {
        tag = own.substr(0, 6);
    } else {
        quint32 h = qHash(QByteArray::fromStdString(name)) ^ static_cast<quint32>(font.getObjectID() * 2654435761u);
        for (int i = 0; i < 6; ++i, h /= 26) tag += static_cast<char>('A' + h % 26);
    }
    const QPDFObjectHandle tagged = QPDFObjectHandle::newName("/" + tag + "+" + name);
    font.replaceKey("/BaseFont", tagged);
    if (described.getObjGen() != font.getObjGen()) described.replaceKey("/BaseFont", tagged);
    descriptor.replaceKey("/FontName", tagged);
}

QPDFObjectHandle Box(double llx, double lly, double urx, double ury) {
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(llx, lly, urx, ury));
}

// Sets each page's boxes from the layout, adds the marks in their own colours, names font
// subsets and writes the given PDF version to `fd`, from the drawn file mapped into memory. Qt's page is at least as large
// as the media (it rounds sizes to whole points), its content at the top left.
bool FinishPdf(const uchar* drawn, qint64 size, const std::vector<OutputPage>& pages, const PdfExportSettings& s, int fd,
               QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("setting the page boxes failed: %1").arg(why);
        return false;
    };
    const int copy = ::dup(fd);
    if (copy < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    std::FILE* file = ::fdopen(copy, "wb");
    if (!file) {
        ::close(copy);
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    try {
        QPDF pdf;
        pdf.processMemoryFile("drawn", reinterpret_cast<const char*>(drawn), static_cast<size_t>(size));
        std::vector<QPDFPageObjectHelper> helpers = QPDFPageDocumentHelper(pdf).getAllPages();
        if (helpers.size() != pages.size()) {
            std::fclose(file);
            return fail(QStringLiteral("the PDF has %1 pages instead of %2").arg(helpers.size()).arg(pages.size()));
        }
        QPDFObjectHandle registration, opening;
        std::map<QByteArray, QPDFObjectHandle> marks;
        std::set<QPDFObjGen> fonts;
        for (size_t i = 0; i < pages.size(); ++i) {
            QPDFObjectHandle media = helpers[i].getMediaBox();
            const double top = media.isRectangle() ? media.getArrayAsRectangle().ury : pages[i].media.height();
            const OutputPage& p = pages[i];
            const auto box = [&](const QRectF& r) { return Box(r.left(), top - r.bottom(), r.right(), top - r.top()); };
            QPDFObjectHandle page = helpers[i].getObjectHandle();
            page.replaceKey("/MediaBox", box(QRectF(QPointF(0, 0), p.media)));
            page.replaceKey("/CropBox", box(QRectF(QPointF(0, 0), p.media)));
            page.replaceKey("/BleedBox", box(p.bleed));
            page.replaceKey("/TrimBox", box(p.trim));
            QPDFObjectHandle resources = page.getKey("/Resources");
            QPDFObjectHandle fontDict = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle();
            if (fontDict.isDictionary())
                for (const auto& [key, font] : fontDict.getDictAsMap()) TagSubset(font, fonts);
            if (p.marks.Empty()) continue;
            if (!registration.isInitialized())
                // Tint 1 prints on every plate; shown as all four process inks.
                registration = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                    "[/Separation /All /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 1 1 1] /N 1 >>]"));
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                page.replaceKey("/Resources", resources);
            }
            QPDFObjectHandle spaces = resources.getKey("/ColorSpace");
            if (!spaces.isDictionary()) {
                spaces = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/ColorSpace", spaces);
            }
            spaces.replaceKey("/LhAll", registration);
            // Qt's content leaves its own transformation in place: ours comes after it is undone.
            // Pages of one size have the same marks: one stream serves them all.
            if (!opening.isInitialized()) opening = QPDFObjectHandle::newStream(&pdf, "q\n");
            const QByteArray content = "Q\n" + MarksContent(p.marks, s.marksWeight, top);
            auto made = marks.find(content);
            if (made == marks.end()) made = marks.emplace(content, QPDFObjectHandle::newStream(&pdf, content.toStdString())).first;
            helpers[i].addPageContents(opening, true);
            helpers[i].addPageContents(made->second, false);
        }
        QPDFWriter writer(pdf);
        writer.setOutputFile("export", file, false);
        // Object streams need PDF 1.5.
        writer.setObjectStreamMode(s.pdfVersion >= QLatin1String("1.5") ? qpdf_o_generate : qpdf_o_disable);
        writer.forcePDFVersion(s.pdfVersion.toStdString());
        writer.write();
    } catch (const std::exception& e) {
        std::fclose(file);
        return fail(QString::fromLocal8Bit(e.what()));
    }
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int code = errno;
    if (std::fclose(file) != 0 || !flushed) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(flushed ? errno : code));
        return false;
    }
    return true;
}

}  // namespace

PdfPart AllPages(const Document& document) {
    PdfPart part{&document, {}};
    for (int i = 0; i < static_cast<int>(document.pages.size()); ++i) part.pages.push_back(i);
    return part;
}

QSizeF PdfPageSize(const Document& document, int index, const PdfExportSettings& settings) {
    if (index < 0 || index >= static_cast<int>(document.pages.size())) return QSizeF();
    QSet<QString> notes;
    return Layout(document, settings.spreads ? document.SpreadOf(index) : std::vector<int>{index}, settings, notes).media;
}

bool DrawPdfPage(QPainter& painter, const Document& document, int index, const PdfExportSettings& settings,
                 QString* error) {
    if (index < 0 || index >= static_cast<int>(document.pages.size())) {
        if (error) *error = QStringLiteral("%1 has no page %2").arg(document.DisplayName()).arg(index + 1);
        return false;
    }
    QSet<QString> notes;
    const OutputPage page =
        Layout(document, settings.spreads ? document.SpreadOf(index) : std::vector<int>{index}, settings, notes);
    Painter draw(painter, settings, notes);
    if (!draw.DrawPage(page, error)) return false;
    draw.DrawMarks(page.marks);
    return true;
}

const char kPdfWriteCancelled[] = "cancelled";

bool WritePdf(const std::vector<PdfPart>& parts, const PdfExportSettings& settings, const QString& title,
              const QString& outputPath, QString* error, PdfWriteStats* stats,
              const std::function<bool(int written, int total)>& progress) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fail(QStringLiteral("writing a PDF needs a running QGuiApplication"));
    const QFileInfo target(outputPath);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("cannot write %1: the folder does not exist").arg(outputPath));

    std::vector<OutputPage> pages;
    QSet<QString> notes;
    if (!LayoutPages(parts, settings, pages, notes, error)) return false;
    if (pages.empty()) return fail(QStringLiteral("there are no pages to write"));
    // Refused before the work rather than after it.
    QStringList inputs;
    for (const PdfPart& part : parts) {
        if (part.document->IsSaved()) inputs << part.document->FilePath();
        for (int index : part.pages)
            for (const Item& item : part.document->pages[index].items)
                if (item.kind == Item::Kind::Image) inputs << item.linkPath;
    }
    inputs.removeDuplicates();
    if (!CheckOutputFile(outputPath, inputs, error)) return false;

    QElapsedTimer timer;
    timer.start();
    // Drawn beside the output and gone with this object, so no copy of the PDF stays in memory.
    QTemporaryFile drawn(target.absoluteDir().filePath(QStringLiteral(".lh-draw-XXXXXX")));
    if (!drawn.open())
        return fail(QStringLiteral("cannot write %1: %2").arg(outputPath, drawn.errorString()));
    DrawnFile sink(drawn.handle());
    {
        QPdfWriter writer(&sink);
        writer.setResolution(72);  // one device unit is one point
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("layout-host"));
        const auto pageLayout = [](const OutputPage& p) {
            // Qt keeps whole points: round up so nothing is cut, the box pass sets the exact size.
            const QSizeF whole(std::ceil(p.media.width()), std::ceil(p.media.height()));
            return QPageLayout(QPageSize(whole, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                               QMarginsF(0, 0, 0, 0));
        };
        writer.setPageLayout(pageLayout(pages.front()));
        QPainter painter;
        if (!painter.begin(&writer)) return fail(QStringLiteral("cannot start the PDF"));
        painter.setRenderHint(QPainter::Antialiasing);
        Painter draw(painter, settings, notes);
        for (size_t i = 0; i < pages.size(); ++i) {
            if (progress && !progress(static_cast<int>(i), static_cast<int>(pages.size()))) {
                painter.end();
                return fail(QLatin1String(kPdfWriteCancelled));
            }
            if (i > 0) {
                writer.setPageLayout(pageLayout(pages[i]));
                writer.newPage();
            }
            if (!draw.DrawPage(pages[i], error)) {
                painter.end();
                return false;
            }
        }
        painter.end();
    }
    if (const int code = sink.Flush())
        return fail(QStringLiteral("cannot write %1: %2").arg(outputPath, QString::fromLocal8Bit(std::strerror(code))));
    const double drawSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    // Mapped, not read: qpdf reading the file itself seeks once or more an object, and the
    // system can drop mapped pages it needs elsewhere.
    const qint64 size = drawn.size();
    const uchar* mapped = drawn.map(0, size);
    if (!mapped) return fail(QStringLiteral("cannot write %1: %2").arg(outputPath, drawn.errorString()));
    if (!ReplaceFile(outputPath, [&](int fd, QString* why) { return FinishPdf(mapped, size, pages, settings, fd, why); },
                     error))
        return false;
    const double boxSeconds = timer.nsecsElapsed() / 1e9;
    QStringList said(notes.begin(), notes.end());
    said.sort();
    for (const QString& note : said) std::fprintf(stderr, "layout-host: %s\n", note.toUtf8().constData());
    if (stats) *stats = PdfWriteStats{static_cast<int>(pages.size()), drawSeconds, boxSeconds, said};
    return true;
}

}  // namespace host
