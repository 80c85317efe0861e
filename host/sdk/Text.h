#pragma once

// The SDK's strings and files to and from QString, for the host's objects and the program.
#include <QString>

#include "hostsdk/PMString.h"

namespace host::sdk {

inline QString Text(const PMString& s) { return QString::fromStdU16String(s.Units()); }
inline QString Text(const IDFile& file) { return QString::fromStdU16String(file.GetNativePath()); }
inline PMString Pm(const QString& s) { return PMString(s.toStdU16String(), PMString::kNoTranslate); }
inline IDFile File(const QString& path) { return IDFile(path.toStdU16String()); }

}  // namespace host::sdk
