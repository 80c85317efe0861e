/*
 * Wraps the host's page range grammar in a regular-expression validator and gives a line edit
 * built on it a translated accessible name; the edit's two queries are read from the validator's
 * state.
 */
#include "widgets/GQUIPageRange.h"

#include "foundation/GStringPool.h"
#include "hostsdk/PageRanges.h"
#include "widgets/GQUIStrings.h"

GQUIPageRangeValidator::GQUIPageRangeValidator(QObject* parent)
    : QRegExpValidator(QRegExp(QString::fromLatin1(PageRanges::kDialogPattern), Qt::CaseSensitive), parent) {}

GQUIPageRangeEdit::GQUIPageRangeEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new GQUIPageRangeValidator(this));
    setAccessibleName(QString::fromStdString(GStringPool::GetString(GQUIStrings::kPagesKey).ToUtf8()));
}

bool GQUIPageRangeEdit::HasAcceptableRange() const { return hasAcceptableInput(); }

// hasAcceptableInput is false for intermediate input as well as invalid input, but the validator
// lets only intermediate text into the edit.
bool GQUIPageRangeEdit::IsUnfinished() const { return !text().isEmpty() && !hasAcceptableInput(); }
