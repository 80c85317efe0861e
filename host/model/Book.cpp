/*
 * Reads and writes a book file. Load parses the JSON into absolute chapter paths, LoadChapters
 * turns selected chapters into Documents, and Save writes the paths back relative to the target's
 * folder. Load and Save assign their fields only after every check passes, so a failure leaves the
 * book as it was.
 */
#include "Book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "host/model/Document.h"
#include "host/model/Files.h"

namespace host {

bool Book::Load(const QString& path, QString* error) {
    // Every Load failure after the read names the book file in front, e.g. "x.lhb: malformed JSON
    // ...".
    const auto fail = [&](const QString& why) {
        if (error) *error = QFileInfo(path).fileName() + QStringLiteral(": ") + why;
        return false;
    };
    QByteArray bytes;
    if (!ReadWholeFile(path, kMaxFileBytes, bytes, error)) return false;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("malformed JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString()));
    const QJsonValue chapters = doc.object().value(QStringLiteral("chapters"));
    if (!doc.isObject() || !chapters.isArray()) return fail(QStringLiteral("a book must be an object with a \"chapters\" array"));
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QDir dir = QFileInfo(absolute).absoluteDir();
    if (chapters.toArray().size() > kMaxChapters)
        return fail(QStringLiteral("%1 chapters are more than the %2 allowed").arg(chapters.toArray().size()).arg(kMaxChapters));
    QStringList list;
    // Each chapter resolves against the book's folder and is cleaned: in /b/x.lhb, "ch/../a.lhd"
    // becomes /b/a.lhd. The reported number is 1-based, since `list` holds just the chapters
    // already accepted.
    for (const QJsonValue& chapter : chapters.toArray()) {
        if (!chapter.isString() || chapter.toString().isEmpty())
            return fail(QStringLiteral("chapter %1 must be a document path").arg(list.size() + 1));
        list << QDir::cleanPath(dir.absoluteFilePath(chapter.toString()));
    }
    filePath_ = absolute;
    chapters_ = list;
    modified_ = false;
    return true;
}

bool Book::LoadChapters(const std::vector<int>& indices, std::vector<Document>& documents, QString* error) const {
    qint64 total = 0;
    // An index outside the list reads as an empty path here, and the loop below reports it. The
    // sum covers all requested chapters before any of them loads.
    for (int index : indices) total += QFileInfo(chapters_.value(index)).size();
    if (total > kMaxChaptersBytes) {
        if (error)
            *error = QStringLiteral("%1: the chapters are larger than %2 together").arg(DisplayName(), SizeText(kMaxChaptersBytes));
        return false;
    }
    // Documents load into a fresh vector and replace `documents` only when all have loaded, so a
    // failure leaves the caller's vector untouched.
    std::vector<Document> loaded(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0 || indices[i] >= chapters_.size()) {
            if (error) *error = QStringLiteral("%1 has no chapter %2").arg(DisplayName()).arg(indices[i] + 1);
            return false;
        }
        if (!loaded[i].Load(chapters_.at(indices[i]), error)) return false;
    }
    documents = std::move(loaded);
    return true;
}

bool Book::Save(const QString& path, QString* error) {
    // An empty path saves to the book's own file, which it must already have.
    const QString target = QFileInfo(path.isEmpty() ? filePath_ : path).absoluteFilePath();
    if (path.isEmpty() && filePath_.isEmpty()) {
        if (error) *error = QStringLiteral("the book has no file yet");
        return false;
    }
    const QDir dir = QFileInfo(target).absoluteDir();
    QJsonArray chapters;
    // Chapters stay absolute in memory; only the file holds them relative to its own folder, so
    // saving elsewhere rewrites every relative path.
    for (const QString& chapter : chapters_) chapters.append(dir.relativeFilePath(chapter));
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("chapters"), chapters}}).toJson(QJsonDocument::Indented);
    if (!WriteWholeFile(target, json, error, "save")) return false;
    filePath_ = target;
    modified_ = false;
    return true;
}

QString Book::DisplayName() const { return QFileInfo(filePath_).fileName(); }

void Book::SetChapters(const QStringList& chapters) {
    chapters_ = chapters;
    modified_ = true;
}

}  // namespace host
