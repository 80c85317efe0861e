#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include <unzip.h>

// The zip reader's platform-dependent piece; the build picks one implementation.
namespace Morvale {

// Opens an archive through minizip's 64-bit file layer; null on failure, and for anything
// that is not a regular file (a FIFO or a device is refused, never waited for).
unzFile OpenZipFile(const QString& nativePath);

// Where extraction writes: a destination folder, and below it one folder at a time and
// the files in it. A link that is already below the destination is never followed and
// never written through: folders are entered without following links, and every file is
// written under a temporary name and then renamed over whatever was at its place.
class ZipTargetFolder {
public:
    // Opens (first creating, with its parents) the destination folder; see IsOpen.
    explicit ZipTargetFolder(const QString& destination);
    ~ZipTargetFolder();
    ZipTargetFolder(const ZipTargetFolder&) = delete;
    ZipTargetFolder& operator=(const ZipTargetFolder&) = delete;

    bool IsOpen() const;
    // Enters the folder at `components` below the destination, creating the missing ones;
    // false when one can't be made or entered (a file or a link at its place).
    bool EnterFolder(const QStringList& components);
    // Adds Unix mode bits (0777 at most) to the folder entered last; never removes any.
    void AddFolderMode(uint mode);

    // Starts the file `leaf` in the folder entered last, under a temporary name; false when
    // that can't be created or when a folder is at the file's place.
    bool BeginFile(const QString& leaf);
    // Appends to the started file; false on a failed or short write.
    bool Write(const char* data, qint64 size);
    // Adds the mode bits, closes the file and puts it at its place; false on failure, and
    // then nothing of it is left.
    bool CommitFile(uint mode);
    // Removes the started file.
    void AbortFile();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace Morvale
