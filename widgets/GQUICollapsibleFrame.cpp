/*
 * Implements a collapsible section. A header button toggles the expanded flag, which shows or
 * hides the one content widget and switches the button's arrow and title. The layout stacks the
 * header row over the content with no margins or spacing, and the size hints reserve the content's
 * width while the section is collapsed.
 */
#include "widgets/GQUICollapsibleFrame.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

const char* const GQUICollapsibleFrame::kButtonName = "collapsibleButton";

// An empty expanded title falls back to the collapsed one, so UpdateButton then never changes the
// text.
GQUICollapsibleFrame::GQUICollapsibleFrame(const QString& collapsedTitle, const QString& expandedTitle,
                                           QWidget* parent)
    : QWidget(parent),
      collapsedTitle_(collapsedTitle),
      expandedTitle_(expandedTitle.isEmpty() ? collapsedTitle : expandedTitle),
      button_(new QToolButton(this)),
      header_(new QHBoxLayout),
      layout_(new QVBoxLayout(this)) {
    button_->setObjectName(QLatin1String(kButtonName));
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_->setAutoRaise(true);
    // Not checkable: expanded_ is the only state, and the click handler flips it.
    button_->setCheckable(false);
    button_->setFocusPolicy(Qt::TabFocus);

    header_->setContentsMargins(0, 0, 0, 0);
    header_->addWidget(button_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addLayout(header_);

    connect(button_, &QToolButton::clicked, this, [this] {
        SetExpanded(!expanded_);
        emit ButtonClicked();
    });
    UpdateButton();
}

void GQUICollapsibleFrame::AddHeaderWidget(QWidget* widget) { header_->addWidget(widget, 1, Qt::AlignVCenter); }

void GQUICollapsibleFrame::SetContentWidget(QWidget* content) {
    // Deleting a null pointer does nothing, so the first call only stores the content. A new
    // content takes on the current expanded state.
    delete content_;
    content_ = content;
    if (!content_) return;
    layout_->addWidget(content_);
    content_->setVisible(expanded_);
}

void GQUICollapsibleFrame::SetExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    if (content_) content_->setVisible(expanded_);
    UpdateButton();
}

void GQUICollapsibleFrame::UpdateButton() {
    button_->setArrowType(expanded_ ? Qt::DownArrow : Qt::RightArrow);
    // A mnemonic given to the shown title stays while the title does.
    const QString title = expanded_ ? expandedTitle_ : collapsedTitle_;
    if (title != shownTitle_) button_->setText(title);
    shownTitle_ = title;
}

QSize GQUICollapsibleFrame::sizeHint() const {
    QSize size = QWidget::sizeHint();
    // Example: a header hint 80 pixels wide and a content hint 300 wide give 300 while collapsed,
    // the same width the expanded layout gives with zero margins.
    if (content_ && !expanded_) size.setWidth(std::max(size.width(), content_->sizeHint().width()));
    return size;
}

QSize GQUICollapsibleFrame::minimumSizeHint() const {
    QSize size = QWidget::minimumSizeHint();
    if (content_ && !expanded_) size.setWidth(std::max(size.width(), content_->minimumSizeHint().width()));
    return size;
}
