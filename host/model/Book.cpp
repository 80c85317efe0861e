#include "Book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace host {

bool Book::Load(const QString& path, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = QFileInfo(path).fileName() + QStringLiteral(": ") + why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("malformed JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString()));
    const QJsonValue chapters = doc.object().value(QStringLiteral("chapters"));
    if (!doc.isObject() || !chapters.isArray()) return fail(QStringLiteral("a book must be an object with a \"chapters\" array"));
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QDir dir = QFileInfo(absolute).absoluteDir();
    QStringList list;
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

bool Book::Save(const QString& path, QString* error) {
    const QString target = QFileInfo(path.isEmpty() ? filePath_ : path).absoluteFilePath();
    if (path.isEmpty() && filePath_.isEmpty()) {
        if (error) *error = QStringLiteral("the book has no file yet");
        return false;
    }
    const QDir dir = QFileInfo(target).absoluteDir();
    QJsonArray chapters;
    for (const QString& chapter : chapters_) chapters.append(dir.relativeFilePath(chapter));
    QSaveFile file(target);
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("chapters"), chapters}}).toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("cannot save %1: %2").arg(target, file.errorString());
        return false;
    }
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
