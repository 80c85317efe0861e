#include "widgets/GQUIPageRange.h"

#include "foundation/GStringPool.h"
#include "widgets/GQUIStrings.h"

const char* const GQUIPageRangeValidator::kPattern = "^(\\d+(-\\d+)?)(,\\d+(-\\d+)?)*$";

GQUIPageRangeValidator::GQUIPageRangeValidator(QObject* parent)
    : QRegExpValidator(QRegExp(QString::fromLatin1(kPattern), Qt::CaseSensitive), parent) {}

GQUIPageRangeEdit::GQUIPageRangeEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new GQUIPageRangeValidator(this));
    setAccessibleName(QString::fromStdString(GStringPool::GetString(GQUIStrings::kPagesKey).ToUtf8()));
}

bool GQUIPageRangeEdit::HasAcceptableRange() const { return hasAcceptableInput(); }
