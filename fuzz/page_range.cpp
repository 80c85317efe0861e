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
#include <optional>

#include <QRegExp>
#include <QStringList>

#include "host/pdf/PageRange.h"
#include "PageRangeReference.h"
#include "hostsdk/PageRanges.h"

using mrvtest::ObviousPages;
using mrvtest::UsesHostOnlyForms;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int count = (data[0] | data[1] << 8) % 1200;  // bounded, so "1-" repeated stays small
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2));
    static const QRegExp dialog(QString::fromLatin1(PageRanges::kDialogPattern));
    const bool whole = dialog.exactMatch(text);
    const std::optional<std::vector<int>> obvious = whole ? ObviousPages(text, count) : std::nullopt;
    const bool named = obvious.has_value();
    std::vector<int> pages{-7};
    QString error;
    if (!host::ParsePageRange(text, count, pages, &error)) {
        if (error.isEmpty() || pages != std::vector<int>{-7} || named) std::abort();
        return 0;
    }
    if (pages.empty()) std::abort();
    if (whole ? !named || pages != *obvious : !UsesHostOnlyForms(text)) std::abort();
    QStringList plain;
    for (int page : pages) {
        if (page < 0 || page >= count) std::abort();
        plain << QString::number(page + 1);
    }
    std::vector<int> again;
    if (!host::ParsePageRange(plain.join(QLatin1Char(',')), count, again) || again != pages) std::abort();
    return 0;
}
