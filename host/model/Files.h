#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading and writing the host's files, never waiting on what is not a regular file.
namespace host {

// Reads a whole regular file of at most `maxBytes`. Never waits: a FIFO, a device or a folder is
// refused at once, as is a larger file (also one that grows while read). On failure `error` says
// "cannot open PATH: why" (with the system's reason) or "cannot read PATH: why".
bool ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error);

// Whether an output may go to `path`: nothing there yet, or a regular file (through links) that
// is none of `inputs` (compared by device and inode, so other names of an input are caught too).
// False with "cannot VERB PATH: why".
bool CheckOutputFile(const QString& path, const QStringList& inputs, QString* error, const char* verb = "write");

// Writes the whole file under a temporary name in the same folder and renames it into place, so
// a failure leaves any earlier file as it was; an existing path that is not a regular file is
// refused. On failure `error` says "cannot VERB PATH: why", with the system's reason.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error, const char* verb = "write");

// Writes a file's content to an open descriptor; false on failure, with the reason in `why` when
// errno does not tell it.
using FileFiller = std::function<bool(int fd, QString* why)>;

// WriteWholeFile for content written by `fill` to the temporary file, so that nothing of it need
// be held in memory.
bool ReplaceFile(const QString& path, const FileFiller& fill, QString* error, const char* verb = "write");

// Creates one folder; false with "cannot create the WHAT PATH: why" (the system's reason).
bool CreateFolder(const QString& path, const QString& what, QString* error);

// "12 MiB", "640 KiB" or "100 bytes", for the bounds in messages.
QString SizeText(qint64 bytes);

}  // namespace host
