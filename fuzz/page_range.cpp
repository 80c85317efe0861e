// A page count from the first two bytes and any text after them as a page range. The parser
// must answer without crashing, and:
// - a failure says why and leaves the pages as they were;
// - a success names only pages of the document, and those pages written as a plain list
//   ("3,1,2") parse to the same pages.
#include <cstdint>
#include <cstdlib>

#include <QStringList>

#include "host/pdf/PageRange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int count = (data[0] | data[1] << 8) % 1200;  // bounded, so "1-" repeated stays small
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2));
    std::vector<int> pages{-7};
    QString error;
    if (!host::ParsePageRange(text, count, pages, &error)) {
        if (error.isEmpty() || pages != std::vector<int>{-7}) std::abort();
        return 0;
    }
    if (pages.empty()) std::abort();
    QStringList plain;
    for (int page : pages) {
        if (page < 0 || page >= count) std::abort();
        plain << QString::number(page + 1);
    }
    std::vector<int> again;
    if (!host::ParsePageRange(plain.join(QLatin1Char(',')), count, again) || again != pages) std::abort();
    return 0;
}
