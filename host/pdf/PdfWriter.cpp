#include "PdfWriter.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Only std::shared_ptr from qpdf: its old PointerHolder stays out.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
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

#include "host/model/Document.h"
#include "host/model/Files.h"

namespace host {

namespace {

// Length of a crop mark; the other marks are sized from it.
constexpr double kMarkLength = 18;

// Decoded images this small stay for the rest of the write, up to the total, so that a logo on
// every page is decoded once and the PDF holds it once; larger ones go once drawn.
constexpr qint64 kKeptImageBytes = qint64(4) << 20, kKeptImagesBytes = qint64(64) << 20;

// Distances beyond the trim by the sides of the output page.
struct Sides {
    double top = 0, bottom = 0, left = 0, right = 0;
};

// One output page: a document page or a spread, with its geometry in points from the top left.
struct OutputPage {
    const Document* document = nullptr;
    std::vector<int> pages;
    QSizeF media;
    QRectF trim, bleed;
    Sides markStart;  // where the marks begin, outward from the trim
};

Sides PageSides(const Edges& e, const Document& d, int leftPage, int rightPage) {
    // The inside edge is the binding: left of a right-hand page, right of a left-hand one.
    const bool leftIsLeftPage = d.IsLeftPage(leftPage), rightIsLeftPage = d.IsLeftPage(rightPage);
    return Sides{e.top, e.bottom, leftIsLeftPage ? e.outside : e.inside, rightIsLeftPage ? e.inside : e.outside};
}

OutputPage Layout(const Document& d, const std::vector<int>& pages, const PdfExportSettings& s) {
    OutputPage out;
    out.document = &d;
    out.pages = pages;
    const Sides bleed = PageSides(s.useDocumentBleed ? d.bleed : s.bleed, d, pages.front(), pages.back());
    const Sides slug = s.includeSlug ? PageSides(d.slug, d, pages.front(), pages.back()) : Sides();
    const bool marks = s.AnyMarks();
    const auto extent = [&](double b, double sl, double& start) {
        start = std::max(s.marksOffset, b);
        return std::max({b, sl, marks ? start + kMarkLength : 0.0});
    };
    Sides e;
    e.top = extent(bleed.top, slug.top, out.markStart.top);
    e.bottom = extent(bleed.bottom, slug.bottom, out.markStart.bottom);
    e.left = extent(bleed.left, slug.left, out.markStart.left);
    e.right = extent(bleed.right, slug.right, out.markStart.right);
    const double w = d.pageSize.width() * pages.size(), h = d.pageSize.height();
    out.media = QSizeF(w + e.left + e.right, h + e.top + e.bottom);
    out.trim = QRectF(e.left, e.top, w, h);
    out.bleed = out.trim.adjusted(-bleed.left, -bleed.top, bleed.right, bleed.bottom);
    return out;
}

QString PageLabel(const OutputPage& page) {
    if (page.pages.size() == 1) return QStringLiteral("Page %1").arg(page.pages.front() + 1);
    return QStringLiteral("Pages %1-%2").arg(page.pages.front() + 1).arg(page.pages.back() + 1);
}

class Painter {
public:
    Painter(QPainter& p, const PdfExportSettings& s) : p_(p), s_(s) {}

    bool DrawPage(const OutputPage& page, QString* error) {
        p_.save();
        p_.setClipRect(page.bleed);
        const Document& d = *page.document;
        for (size_t k = 0; k < page.pages.size(); ++k) {
            p_.save();
            p_.translate(page.trim.left() + k * d.pageSize.width(), page.trim.top());
            for (const Item& item : d.pages[page.pages[k]].items)
                if (!item.hidden && !DrawItem(item, d, page.pages[k], error)) {
                    p_.restore();
                    p_.restore();
                    return false;
                }
            p_.restore();
        }
        p_.restore();
        DrawMarks(page);
        return true;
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

    void DrawMarks(const OutputPage& page) {
        if (!s_.AnyMarks()) return;
        p_.save();
        p_.setPen(QPen(Qt::black, s_.marksWeight, Qt::SolidLine, Qt::FlatCap));
        p_.setBrush(Qt::NoBrush);
        const QRectF& t = page.trim;
        const Sides& m = page.markStart;
        if (s_.cropMarks) Corners(t, m, kMarkLength);
        if (s_.bleedMarks && page.bleed != t) Corners(page.bleed, Sides{m.top - (t.top() - page.bleed.top()), m.bottom - (page.bleed.bottom() - t.bottom()), m.left - (t.left() - page.bleed.left()), m.right - (page.bleed.right() - t.right())}, kMarkLength * 0.6);
        if (s_.registrationMarks) {
            Target(QPointF(t.center().x(), t.top() - m.top - kMarkLength / 2));
            Target(QPointF(t.center().x(), t.bottom() + m.bottom + kMarkLength / 2));
            Target(QPointF(t.left() - m.left - kMarkLength / 2, t.center().y()));
            Target(QPointF(t.right() + m.right + kMarkLength / 2, t.center().y()));
        }
        if (s_.colorBars) ColorBars(t, m);
        if (s_.pageInfo) PageInfo(page);
        p_.restore();
    }

    // Lines along the edges of `r` at its corners, from `start` outward for `length`.
    void Corners(const QRectF& r, const Sides& start, double length) {
        for (const bool top : {true, false})
            for (const bool left : {true, false}) {
                const double x = left ? r.left() : r.right(), y = top ? r.top() : r.bottom();
                const double dx = left ? -1 : 1, dy = top ? -1 : 1;
                const double sx = left ? start.left : start.right, sy = top ? start.top : start.bottom;
                const double bx = std::max(0.0, sx), by = std::max(0.0, sy);
                p_.drawLine(QPointF(x + dx * bx, y), QPointF(x + dx * (bx + length), y));
                p_.drawLine(QPointF(x, y + dy * by), QPointF(x, y + dy * (by + length)));
            }
    }

    void Target(const QPointF& c) {
        const double r = kMarkLength / 4;
        p_.drawEllipse(c, r, r);
        p_.drawLine(QPointF(c.x() - kMarkLength / 2, c.y()), QPointF(c.x() + kMarkLength / 2, c.y()));
        p_.drawLine(QPointF(c.x(), c.y() - kMarkLength / 2), QPointF(c.x(), c.y() + kMarkLength / 2));
    }

    // Process colours, then black tints, along the top left; as many as fit before the middle.
    void ColorBars(const QRectF& t, const Sides& m) {
        static const QColor colors[] = {Qt::cyan, Qt::magenta, Qt::yellow, Qt::black, Qt::red, Qt::green, Qt::blue,
                                        QColor(64, 64, 64), QColor(128, 128, 128), QColor(191, 191, 191)};
        const double side = kMarkLength * 0.55;
        const double y = t.top() - m.top - kMarkLength / 2 - side / 2;
        double x = t.left() + kMarkLength;
        p_.save();
        p_.setPen(Qt::NoPen);
        for (const QColor& color : colors) {
            if (x + side > t.center().x() - kMarkLength) break;
            p_.fillRect(QRectF(x, y, side, side), color);
            x += side;
        }
        p_.restore();
    }

    void PageInfo(const OutputPage& page) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(6);
        p_.setFont(font);
        const QString text = QStringLiteral("%1  %2  %3")
                                 .arg(page.document->DisplayName(), PageLabel(page),
                                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        const QRectF box(page.trim.left() + kMarkLength, page.trim.bottom() + page.markStart.bottom + 2,
                         page.trim.width() / 2 - 2 * kMarkLength, kMarkLength - 2);
        p_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }

    QPainter& p_;
    const PdfExportSettings& s_;
    QHash<QString, QImage> images_;
    qint64 keptBytes_ = 0;
};

QPDFObjectHandle Box(double llx, double lly, double urx, double ury) {
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(llx, lly, urx, ury));
}

// Sets each page's boxes from the layout and writes the given PDF version; Qt's page is at
// least as large as the media (it rounds sizes to whole points), its content at the top left.
bool SetBoxes(const QByteArray& drawn, const std::vector<OutputPage>& pages, const QString& version, QByteArray& out,
              QString* error) {
    try {
        QPDF pdf;
        pdf.processMemoryFile("export", drawn.constData(), static_cast<size_t>(drawn.size()));
        std::vector<QPDFPageObjectHelper> helpers = QPDFPageDocumentHelper(pdf).getAllPages();
        if (helpers.size() != pages.size()) {
            if (error) *error = QStringLiteral("the PDF has %1 pages instead of %2").arg(helpers.size()).arg(pages.size());
            return false;
        }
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
        }
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.forcePDFVersion(version.toStdString());
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        out = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), static_cast<int>(buffer->getSize()));
        return true;
    } catch (const std::exception& e) {
        if (error) *error = QStringLiteral("setting the page boxes failed: %1").arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

}  // namespace

PdfPart AllPages(const Document& document) {
    PdfPart part{&document, {}};
    for (int i = 0; i < static_cast<int>(document.pages.size()); ++i) part.pages.push_back(i);
    return part;
}

bool WritePdf(const std::vector<PdfPart>& parts, const PdfExportSettings& settings, const QString& title,
              const QString& outputPath, QString* error, PdfWriteStats* stats) {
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
    for (const PdfPart& part : parts) {
        if (!part.document) return fail(QStringLiteral("a part has no document"));
        const Document& d = *part.document;
        const int count = static_cast<int>(d.pages.size());
        std::vector<int> done;  // first pages of the spreads written, so a spread is written once
        for (int index : part.pages) {
            if (index < 0 || index >= count)
                return fail(QStringLiteral("%1 has no page %2").arg(d.DisplayName()).arg(index + 1));
            const std::vector<int> unit = settings.spreads ? d.SpreadOf(index) : std::vector<int>{index};
            if (settings.spreads) {
                if (std::find(done.begin(), done.end(), unit.front()) != done.end()) continue;
                done.push_back(unit.front());
            }
            pages.push_back(Layout(d, unit, settings));
        }
    }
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
    QBuffer drawn;
    drawn.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&drawn);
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
        Painter draw(painter, settings);
        for (size_t i = 0; i < pages.size(); ++i) {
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
    const double drawSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    QByteArray finished;
    if (!SetBoxes(drawn.data(), pages, settings.pdfVersion, finished, error)) return false;
    const double boxSeconds = timer.nsecsElapsed() / 1e9;

    if (!WriteWholeFile(outputPath, finished, error)) return false;
    if (stats) *stats = PdfWriteStats{static_cast<int>(pages.size()), drawSeconds, boxSeconds};
    return true;
}

}  // namespace host
