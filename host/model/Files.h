#pragma once

#include <QByteArray>
#include <QString>

namespace host {

// Reads the whole file; on failure `error` says "cannot open PATH: why".
bool ReadWholeFile(const QString& path, QByteArray& bytes, QString* error);

// Writes the whole file under a temporary name and renames it into place, so a failure
// leaves any earlier file as it was; on failure `error` says "cannot VERB PATH: why".
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error, const char* verb = "write");

}  // namespace host
