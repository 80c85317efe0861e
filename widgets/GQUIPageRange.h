#pragma once

#include <QLineEdit>
#include <QRegExpValidator>

// Page ranges in the dialog's grammar (hostsdk/PageRanges.h): page numbers and first-last
// ranges, nothing else. Every text it takes whole names the same pages for the host.
class GQUIPageRangeValidator : public QRegExpValidator {
    Q_OBJECT
public:
    explicit GQUIPageRangeValidator(QObject* parent = nullptr);
};

// A line edit that only takes page range text.
class GQUIPageRangeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit GQUIPageRangeEdit(QWidget* parent = nullptr);
    // Whether the text is a whole page range (an empty or half-typed one such as "1-" is not).
    bool HasAcceptableRange() const;
    // Whether the text is a range still being typed ("3-", "1,"); an empty text is not.
    bool IsUnfinished() const;
};
