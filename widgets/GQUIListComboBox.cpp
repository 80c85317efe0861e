/*
 * Sets up a combo box whose closed width comes from a fixed character count and whose popup is a
 * scrolling list of a fixed number of rows. The constructor installs a proxy style that answers
 * only the popup hint and leaves every other hint to the widget's current style. paintEvent draws
 * the current text cut to fit the edit field. event() shows the current item's tooltip, so text
 * that was cut off can still be read whole.
 */
#include "widgets/GQUIListComboBox.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QStylePainter>
#include <QToolTip>

namespace {

// Some styles open a combo box as a menu of every item, as high as the screen; this one
// asks for the scrolling list.
class ListPopupStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // A zero answer to SH_ComboBox_Popup selects the list popup, which respects
        // setMaxVisibleItems, rather than the menu-like popup.
        if (hint == QStyle::SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

GQUIListComboBox::GQUIListComboBox(QWidget* parent) : QComboBox(parent) {
    auto* style = new ListPopupStyle;
    // A widget does not take ownership of a style passed to setStyle, so parenting the style to
    // the box deletes it along with the box.
    style->setParent(this);
    setStyle(style);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kShownCharacters);
    setMaxVisibleItems(kShownItems);
    view()->setTextElideMode(Qt::ElideRight);
}

bool GQUIListComboBox::event(QEvent* event) {
    // The closed box tells what it elides: the current item's own tooltip.
    if (event->type() == QEvent::ToolTip && currentIndex() >= 0) {
        const QString tip = itemData(currentIndex(), Qt::ToolTipRole).toString();
        if (!tip.isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
            return true;
        }
    }
    return QComboBox::event(event);
}

void GQUIListComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // For example, a 16-pixel icon in a 200-pixel field leaves 200 - 20 - 2 = 178 pixels for the
    // text: the 4 is the gap after the icon and the 2 a margin.
    const int iconWidth = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - iconWidth - 2);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
