#pragma once

#include <vector>

#include <QString>

namespace host {

// Parses a page range such as "1-10,15,20-" (page numbers from 1; "20-" runs to the last page,
// "-3" from the first; "5-3" counts down; spaces are ignored) against `pageCount` pages into
// 0-based page indices in the order given, repeats kept. False, with `pages` unchanged and the
// reason in `error`, for malformed text, a page 0, a page past the end, or text that names no page.
bool ParsePageRange(const QString& text, int pageCount, std::vector<int>& pages, QString* error = nullptr);

}  // namespace host
