#pragma once

// The dialog's page range grammar read the obvious way, for the tests and the fuzz target that
// hold the host's parser against it (hostsdk/PageRanges.h).
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace mrvtest {

// The 0-based pages that a text of the dialog's grammar names among `count`, read digit by digit
// in whatever script they are; nothing when it names a page the document lacks.
inline std::optional<std::vector<int>> ObviousPages(const QString& text, int count) {
    std::vector<int> pages;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        long long first = 0, last = 0;
        for (QChar c : ends.front()) first = std::min<long long>(first * 10 + c.digitValue(), count + 1LL);
        for (QChar c : ends.back()) last = std::min<long long>(last * 10 + c.digitValue(), count + 1LL);
        if (first < 1 || last < 1 || first > count || last > count) return std::nullopt;
        for (long long p = first;; p += first <= last ? 1 : -1) {
            pages.push_back(int(p - 1));
            if (p == last) break;
        }
    }
    return pages;
}

// Whether the text uses what only the host takes: a blank, or a part open at either end.
inline bool UsesHostOnlyForms(const QString& text) {
    if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\t'))) return true;
    for (const QString& part : text.split(QLatin1Char(',')))
        if (part.startsWith(QLatin1Char('-')) || part.endsWith(QLatin1Char('-'))) return true;
    return false;
}

}  // namespace mrvtest
