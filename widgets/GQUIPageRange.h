#pragma once

#include <QLineEdit>
#include <QRegExpValidator>

// Page ranges as the host takes them: comma-separated page numbers and first-last ranges,
// nothing else ("1-5,8,11-13"; no blanks).
class GQUIPageRangeValidator : public QRegExpValidator {
    Q_OBJECT
public:
    static const char* const kPattern;
    explicit GQUIPageRangeValidator(QObject* parent = nullptr);
};

// A line edit that only takes page range text.
class GQUIPageRangeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit GQUIPageRangeEdit(QWidget* parent = nullptr);
    // Whether the text is a whole page range (an empty or half-typed one such as "1-" is not).
    bool HasAcceptableRange() const;
};
