#pragma once

// GString to and from QString, for the Qt layers above the foundation. Header only: the
// foundation's own sources never include it, so the foundation stays free of Qt.
#include <QString>

#include "foundation/GString.h"

inline QString ToQString(const GString& text) { return QString::fromStdU16String(text.Units()); }
inline GString ToGString(const QString& text) { return GString(text.toStdU16String()); }
