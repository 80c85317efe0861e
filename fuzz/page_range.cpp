// A page count from the first two bytes and any text after them as a page range. The parser
// must answer without crashing, and:
// - a failure says why and leaves the pages as they were;
// - a success names only pages of the document, and those pages written as a plain list
//   ("3,1,2") parse to the same pages;
// - the two grammars agree (hostsdk/PageRanges.h): a text the dialog takes whole fails only when
//   it names a page the document lacks, and otherwise gives the pages it obviously names; a text
//   the parser takes is whole for the dialog unless it uses an open range or a blank.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <QRegExp>
#include <QStringList>

#include "host/pdf/PageRange.h"
#include "hostsdk/PageRanges.h"

namespace {

// The 0-based pages that a text of the dialog's grammar names; false when one is not among `count`.
bool ObviousPages(const QString& text, int count, std::vector<int>& pages) {
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        long long first = 0, last = 0;
        for (QChar c : ends.front()) first = std::min<long long>(first * 10 + c.digitValue(), count + 1LL);
        for (QChar c : ends.back()) last = std::min<long long>(last * 10 + c.digitValue(), count + 1LL);
        if (first < 1 || last < 1 || first > count || last > count) return false;
        for (long long p = first;; p += first <= last ? 1 : -1) {
            pages.push_back(int(p - 1));
            if (p == last) break;
        }
    }
    return true;
}

bool UsesHostOnlyForms(const QString& text) {
    if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('\t'))) return true;
    for (const QString& part : text.split(QLatin1Char(',')))
        if (part.startsWith(QLatin1Char('-')) || part.endsWith(QLatin1Char('-'))) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int count = (data[0] | data[1] << 8) % 1200;  // bounded, so "1-" repeated stays small
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2));
    static const QRegExp dialog(QString::fromLatin1(PageRanges::kDialogPattern));
    const bool whole = dialog.exactMatch(text);
    std::vector<int> obvious;
    const bool named = whole && ObviousPages(text, count, obvious);
    std::vector<int> pages{-7};
    QString error;
    if (!host::ParsePageRange(text, count, pages, &error)) {
        if (error.isEmpty() || pages != std::vector<int>{-7} || named) std::abort();
        return 0;
    }
    if (pages.empty()) std::abort();
    if (whole ? !named || pages != obvious : !UsesHostOnlyForms(text)) std::abort();
    QStringList plain;
    for (int page : pages) {
        if (page < 0 || page >= count) std::abort();
        plain << QString::number(page + 1);
    }
    std::vector<int> again;
    if (!host::ParsePageRange(plain.join(QLatin1Char(',')), count, again) || again != pages) std::abort();
    return 0;
}
