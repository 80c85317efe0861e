#pragma once

#include <vector>

#include <QString>

namespace host {

// Parses a page range in the host's grammar (hostsdk/PageRanges.h), such as "1-10,15,20-",
// against `pageCount` pages into 0-based page indices in the order given. False, with `pages`
// unchanged and the reason in `error`, for text that the grammar refuses.
bool ParsePageRange(const QString& text, int pageCount, std::vector<int>& pages, QString* error = nullptr);

}  // namespace host
