#pragma once

#include <QString>
#include <QStringList>

// A book: an ordered list of chapter documents, kept as a JSON file NAME.lhb
// ({"chapters": ["relative/path.lhd", ...]}, paths relative to the book).
namespace host {

class Book {
public:
    // Replaces this book with the file's content. False with a one-line reason for a missing file,
    // malformed JSON or a chapter entry that is not a path; then unchanged. Chapter files need not exist.
    bool Load(const QString& path, QString* error);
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
