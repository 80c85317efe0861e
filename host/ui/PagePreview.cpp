/*
 * Shows one page or one spread of a document as the PDF writer lays it out: PdfPageSize gives the
 * media and DrawPdfPage paints it. Trim, bleed and slug are outlined only when the trim worked out
 * here lands exactly on that media. PagePreview keeps the document, settings, page and zoom, and
 * the nested Canvas in a scroll area reads them from its owner to size and paint itself. Every
 * change goes through Update, which resets the buttons, label and scroll bars, resizes the canvas
 * and asks for a repaint.
 */
#include "PagePreview.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/model/Document.h"
#include "host/pdf/PdfWriter.h"

namespace host {
namespace {

// The first entry, 0, stands for fitting the page; the others show as percentages (0.5 as "50 %")
// and travel as item data.
constexpr double kZooms[] = {0, 0.5, 1, 1.5, 2, 4};
constexpr int kMargin = 12;  // grey around the page, in pixels

// Length of a crop mark in the PDF writer: the room it makes beyond the bleed.
constexpr double kMarkLength = 18;

// Where the trim lies in the PDF page, from the sides the bleed, the slug and the marks take;
// empty when that does not add up to the page's size (the writer laid it out otherwise).
QRectF TrimIn(const Document& d, const std::vector<int>& spread, const PdfExportSettings& s, const QSizeF& media) {
    const Edges bleed = s.useDocumentBleed ? d.bleed : s.bleed;
    const Edges slug = s.includeSlug ? d.slug : Edges();
    // A side reaches as far as the larger of bleed and slug; with marks, at least the mark offset
    // (or the bleed, when larger) plus a mark's length. Bleed 9, slug 0, offset 6 with marks gives
    // max(9, 9 + 18) = 27; without marks, 9.
    const auto extent = [&](double b, double sl) {
        const double e = std::max(b, sl);
        return s.AnyMarks() ? std::max(e, std::max(s.marksOffset, b) + kMarkLength) : e;
    };
    // A left page's outside edge is on the left, so the spread's first and last pages decide which
    // edge of bleed and slug each side takes.
    const bool leftIsLeft = d.IsLeftPage(spread.front()), rightIsLeft = d.IsLeftPage(spread.back());
    const double left = extent(leftIsLeft ? bleed.outside : bleed.inside, leftIsLeft ? slug.outside : slug.inside);
    const double right = extent(rightIsLeft ? bleed.inside : bleed.outside, rightIsLeft ? slug.inside : slug.outside);
    const double top = extent(bleed.top, slug.top), bottom = extent(bleed.bottom, slug.bottom);
    const QRectF r(left, top, d.pageSize.width() * spread.size(), d.pageSize.height());
    // A 612-point page with 27 on each side fits only a media within half a point of 666 wide.
    const bool fits = std::abs(r.right() + right - media.width()) < 0.5 && std::abs(r.bottom() + bottom - media.height()) < 0.5;
    return fits ? r : QRectF();
}

// Takes inside or outside for the left and right sides by the same rule as TrimIn.
QRectF Grown(const QRectF& r, const Edges& e, bool leftIsLeft, bool rightIsLeft) {
    return r.adjusted(-(leftIsLeft ? e.outside : e.inside), -e.top, rightIsLeft ? e.inside : e.outside, e.bottom);
}

}  // namespace

class PagePreview::Canvas : public QWidget {
public:
    explicit Canvas(PagePreview& owner) : owner_(owner) { setObjectName(QStringLiteral("pagePreviewCanvas")); }

    // A chosen zoom is used as it is. Zoom 0 fits the media into the viewport less the margins by
    // the smaller ratio, never below 0.05: a 700×500 viewport leaves 676×476, so a 666×864 media
    // gets min(1.015, 0.551) = 0.551.
    double Scale() const {
        const PagePreview& p = owner_;
        if (!p.document_) return 1;
        const QSizeF media = PdfPageSize(*p.document_, p.page_, p.settings_);
        if (p.zoom_ > 0 || media.isEmpty()) return p.zoom_ > 0 ? p.zoom_ : 1;
        const QSize room = p.scroll_->viewport()->size() - QSize(2 * kMargin, 2 * kMargin);
        return std::max(0.05, std::min(room.width() / media.width(), room.height() / media.height()));
    }
    // Empty without a document, which Update takes as "fill the viewport".
    QSize Wanted() const {
        const PagePreview& p = owner_;
        if (!p.document_) return QSize();
        const QSizeF media = PdfPageSize(*p.document_, p.page_, p.settings_) * Scale();
        return QSize(int(media.width()) + 2 * kMargin, int(media.height()) + 2 * kMargin);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const PagePreview& p = owner_;
        if (!p.document_) {
            painter.setPen(palette().color(QPalette::BrightText));
            painter.drawText(rect(), Qt::AlignCenter, tr("No document is open"));
            return;
        }
        const Document& d = *p.document_;
        const QSizeF media = PdfPageSize(d, p.page_, p.settings_);
        const double scale = Scale();
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred when the view is larger than the page.
        painter.translate(std::max<double>(kMargin, (width() - media.width() * scale) / 2),
                          std::max<double>(kMargin, (height() - media.height() * scale) / 2));
        painter.scale(scale, scale);
        // The paper goes down first, so on an error the page stays visible under the message.
        painter.fillRect(QRectF(QPointF(0, 0), media), Qt::white);
        QString error;
        if (!DrawPdfPage(painter, d, p.page_, p.settings_, &error)) {
            // The error text is laid out in widget coordinates, so the page transform is dropped
            // first.
            painter.resetTransform();
            painter.setPen(Qt::red);
            painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignCenter | Qt::TextWordWrap, error);
            return;
        }
        const std::vector<int> spread = p.settings_.spreads ? d.SpreadOf(p.page_) : std::vector<int>{p.page_};
        const QRectF trim = TrimIn(d, spread, p.settings_, media);
        // When the writer laid the page out otherwise, the page is shown without outlines rather
        // than with wrong ones.
        if (trim.isEmpty()) return;
        const bool leftIsLeft = d.IsLeftPage(spread.front()), rightIsLeft = d.IsLeftPage(spread.back());
        const auto outline = [&](const QRectF& r, const QColor& color, Qt::PenStyle style) {
            QPen pen(color, 0, style);  // one pixel at any zoom
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
        };
        // Slug, then bleed, then trim, so the trim line is drawn on top where they meet.
        if (p.settings_.includeSlug) outline(Grown(trim, d.slug, leftIsLeft, rightIsLeft), QColor(40, 90, 220), Qt::DashDotLine);
        outline(Grown(trim, p.settings_.useDocumentBleed ? d.bleed : p.settings_.bleed, leftIsLeft, rightIsLeft),
                QColor(220, 30, 30), Qt::DashLine);
        outline(trim, QColor(120, 120, 120), Qt::SolidLine);
    }

private:
    PagePreview& owner_;
};

PagePreview::PagePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pagePreview"));
    previous_ = new QToolButton;
    previous_->setObjectName(QStringLiteral("previousPageButton"));
    previous_->setArrowType(Qt::LeftArrow);
    previous_->setToolTip(tr("Previous page"));
    previous_->setShortcut(QKeySequence(Qt::Key_PageUp));
    next_ = new QToolButton;
    next_->setObjectName(QStringLiteral("nextPageButton"));
    next_->setArrowType(Qt::RightArrow);
    next_->setToolTip(tr("Next page"));
    next_->setShortcut(QKeySequence(Qt::Key_PageDown));
    pageLabel_ = new QLabel;
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    zoomChooser_ = new QComboBox;
    zoomChooser_->setObjectName(QStringLiteral("zoomChooser"));
    for (const double z : kZooms) zoomChooser_->addItem(z > 0 ? tr("%1 %").arg(z * 100) : tr("Fit page"), z);
    auto* zoomLabel = new QLabel(tr("&Zoom:"));
    zoomLabel->setBuddy(zoomChooser_);
    auto* bar = new QHBoxLayout;
    bar->addWidget(previous_);
    bar->addWidget(pageLabel_);
    bar->addWidget(next_);
    bar->addStretch(1);
    bar->addWidget(zoomLabel);
    bar->addWidget(zoomChooser_);
    canvas_ = new Canvas(*this);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("pagePreviewScroll"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setWidget(canvas_);
    // The canvas's size is set only by Update, from the scale.
    scroll_->setWidgetResizable(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);
    connect(previous_, &QToolButton::clicked, this, [this] { GoTo(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { GoTo(page_ + 1); });
    connect(zoomChooser_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { SetZoom(zoomChooser_->itemData(index).toDouble()); });
    Update();
}

void PagePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Update();  // fitting follows the view
}

int PagePreview::PageCount() const { return document_ ? static_cast<int>(document_->pages.size()) : 0; }

void PagePreview::Show(const Document* document, const PdfExportSettings& settings) {
    // Only a different document goes back to the first page; the same one keeps its page.
    if (document != document_) page_ = 0;
    document_ = document;
    settings_ = settings;
    Update();
}

void PagePreview::GoTo(int page) {
    if (!document_) return;
    // A spread is one step: from its first page to the next spread's.
    if (settings_.spreads && page > page_) page = document_->SpreadOf(page_).back() + 1;
    if (settings_.spreads && page < page_ && page >= 0) page = document_->SpreadOf(page).front();
    // The upper bound is at least 0, so an empty document keeps page 0.
    page_ = std::clamp(page, 0, std::max(0, PageCount() - 1));
    Update();
}

void PagePreview::SetZoom(double zoom) {
    // Negative zooms become 0 (fit); a factor not in the chooser leaves its row as it was.
    zoom_ = std::max(0.0, zoom);
    const int index = zoomChooser_->findData(zoom_);
    if (index >= 0) zoomChooser_->setCurrentIndex(index);
    Update();
}

void PagePreview::Update() {
    const int count = PageCount();
    previous_->setEnabled(document_ && page_ > 0);
    // The spread's last page sets the label's range and whether Next has a page to go to.
    const int last = document_ && settings_.spreads ? document_->SpreadOf(page_).back() : page_;
    next_->setEnabled(document_ && last + 1 < count);
    if (!document_) {
        pageLabel_->setText(QString());
    } else if (last != page_) {
        pageLabel_->setText(tr("Pages %1-%2 of %3").arg(page_ + 1).arg(last + 1).arg(count));
    } else {
        pageLabel_->setText(tr("Page %1 of %2").arg(page_ + 1).arg(count));
    }
    zoomChooser_->setEnabled(document_ != nullptr);
    // A fitted page needs no scroll bars, which would take the room it was fitted to.
    const Qt::ScrollBarPolicy bars = zoom_ > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    scroll_->setHorizontalScrollBarPolicy(bars);
    scroll_->setVerticalScrollBarPolicy(bars);
    const QSize wanted = canvas_->Wanted();
    // At least the viewport's size, so the dark ground fills the view and paintEvent can centre a
    // small page.
    canvas_->resize(wanted.isEmpty() ? scroll_->viewport()->size() : wanted.expandedTo(scroll_->viewport()->size()));
    canvas_->update();
}

}  // namespace host
