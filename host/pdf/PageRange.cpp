/*
 * Turns page range text into 0-based page indices. ParsePageRange drops the ignored blanks, splits
 * on the list separator and reads each part as one page, a range, an open start such as "-5" (from
 * page 1) or an open end such as "12-" (to `pageCount`), using ReadNumber for the digits. Pages
 * come out in the order written, and repeats are kept.
 */
#include "PageRange.h"

#include <algorithm>

#include <QStringList>

#include "hostsdk/PageRanges.h"

namespace host {

namespace {

// Reads a page number at `pos`; false when there is none or it overflows.
bool ReadNumber(const QString& text, int& pos, long long& number) {
    const int start = pos;
    number = 0;
    // Only ASCII digits are read, since isDigit also accepts other Unicode digits.
    while (pos < text.size() && text.at(pos).isDigit() && text.at(pos).unicode() < 128) {
        number = number * 10 + (text.at(pos).unicode() - '0');
        // Checked after each digit, so a long run of digits fails as soon as it passes the largest
        // page number.
        if (number > PageRanges::kLargestPageNumber) return false;
        ++pos;
    }
    return pos > start;
}

}  // namespace

bool ParsePageRange(const QString& input, int pageCount, std::vector<int>& pages, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    QString text = input;
    for (const char* blank = PageRanges::kIgnoredBlanks; *blank; ++blank) text.remove(QLatin1Char(*blank));
    if (text.isEmpty()) return fail(QStringLiteral("the page range is empty"));
    std::vector<int> result;
    for (const QString& part : text.split(QLatin1Char(PageRanges::kListSeparator))) {
        if (part.isEmpty()) return fail(QStringLiteral("\"%1\" has an empty part").arg(input));
        int pos = 0;
        // `first` starts at 1 so that an open start such as "-5" covers pages 1 to 5.
        long long first = 1, last = 0;
        const bool openStart = part.at(0) == QLatin1Char(PageRanges::kRangeMark);
        if (!openStart && !ReadNumber(part, pos, first)) return fail(QStringLiteral("\"%1\" is not a page range").arg(input));
        if (pos == part.size()) {
            last = first;
        } else {
            if (part.at(pos) != QLatin1Char(PageRanges::kRangeMark))
                return fail(QStringLiteral("\"%1\" is not a page range").arg(input));
            ++pos;
            if (pos == part.size()) {
                // A lone range mark, with neither end given, is refused.
                if (openStart) return fail(QStringLiteral("\"%1\" is not a page range").arg(input));
                last = pageCount;
            } else if (!ReadNumber(part, pos, last) || pos != part.size()) {
                return fail(QStringLiteral("\"%1\" is not a page range").arg(input));
            }
        }
        // This also catches "N-" on a document with no pages, where `last` becomes 0.
        if (first < 1 || last < 1) return fail(QStringLiteral("\"%1\" names page 0; pages count from 1").arg(input));
        if (first > pageCount || last > pageCount)
            return fail(QStringLiteral("\"%1\" names page %2 of a document with %3 pages")
                            .arg(input).arg(std::max(first, last)).arg(pageCount));
        // A descending range walks backwards: "5-3" gives the indices 4, 3, 2.
        const int step = first <= last ? 1 : -1;
        for (long long p = first;; p += step) {
            result.push_back(static_cast<int>(p - 1));
            if (p == last) break;
        }
    }
    if (result.empty()) return fail(QStringLiteral("\"%1\" names no page").arg(input));
    // `pages` is only replaced on success and stays unchanged on every failure.
    pages = std::move(result);
    return true;
}

}  // namespace host
