#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// A book: an ordered list of chapter documents, kept as a JSON file NAME.lhb
// ({"chapters": ["relative/path.lhd", ...]}, paths relative to the book).
namespace host {

class Document;

class Book {
public:
    // Bounds far above any real book: the book file, its chapters, and the chapter files that one
    // export or package holds in memory together.
    static constexpr qint64 kMaxFileBytes = qint64(1) << 20;
    static constexpr int kMaxChapters = 1000;
    static constexpr qint64 kMaxChaptersBytes = qint64(256) << 20;

    // Replaces this book with the file's content. False with a one-line reason for a missing file,
    // anything but a regular file, malformed JSON, a chapter entry that is not a path or more
    // chapters than allowed; then unchanged. Chapter files need not exist.
    bool Load(const QString& path, QString* error);
    // Loads the chapters at `indices` (0-based) in that order. False with the reason of the first
    // chapter that does not load, or when the files together exceed kMaxChaptersBytes.
    bool LoadChapters(const std::vector<int>& indices, std::vector<Document>& documents, QString* error) const;
    // Writes the book to `path` (empty: its own file) through a temporary file renamed into place,
    // chapters relative to the book's folder. On success the book lives there and is not modified.
    bool Save(const QString& path, QString* error);

    QString FilePath() const { return filePath_; }
    // The file name with its extension.
    QString DisplayName() const;
    // Absolute chapter document paths in book order.
    const QStringList& Chapters() const { return chapters_; }
    // Replaces the chapters (absolute paths) and marks the book modified.
    void SetChapters(const QStringList& chapters);
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

private:
    QString filePath_;
    QStringList chapters_;
    bool modified_ = false;
};

}  // namespace host
