#pragma once

#include <optional>

#include "foundation/GPathName.h"

// A job's path text: a plain path, or a package folder given as a "file" URL whose query
// holds "isinddpkg" = "true". The folder's or file's path, or nothing for a URL that is
// not such a package URL.
std::optional<GPathName> PathOfJobText(const GString& text);
