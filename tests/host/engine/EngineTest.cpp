/*
 * Implements the shared helpers for the engine tests. They give paths in each test's own folder
 * and in the samples folder, read and write whole files, and make one process-wide
 * QGuiApplication. Tool runs a command-line program and returns its output, and Info uses it to
 * parse the per-page boxes that pdfinfo prints.
 */
#include "EngineTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

namespace enginetest {

QString Folder() { return QString::fromStdString(mrvtest::TestFolder().ToUtf8()); }

QString InFolder(const QString& name) { return QDir(Folder()).filePath(name); }

// Creates any missing parent folders first. An ASSERT in a void helper only returns from the
// helper, so the calling test goes on and fails later on content.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty bytes rather than failing the test.
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

QString Sample(const QString& name) { return QDir(QStringLiteral(MRV_SAMPLES_DIR)).filePath(name); }

void NeedGui() {
    // argc and argv are static because QGuiApplication keeps references to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "test_host_engine";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing it down at exit after the tests crashes inside Qt.
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
}

QString Tool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    // Waits up to 60000 ms. A timeout, a crash or a nonzero exit is recorded with the program's
    // standard error, but whatever output there is is still returned.
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " " << args.join(QLatin1Char(' ')).toStdString() << ": "
        << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

PdfInfo Info(const QString& pdf) {
    PdfInfo info;
    const QString text = Tool(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), QStringLiteral("-f"), QStringLiteral("1"),
                                                        QStringLiteral("-l"), QStringLiteral("9999"), pdf});
    const QRegularExpression pageLine(QStringLiteral("^Page\\s+(\\d+) (size|MediaBox|CropBox|BleedBox|TrimBox):\\s+(.*)$"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:"))) info.pages = line.mid(6).trimmed().toInt();
        if (line.startsWith(QLatin1String("PDF version:"))) info.version = line.mid(12).trimmed();
        if (line.startsWith(QLatin1String("Title:"))) info.title = line.mid(6).trimmed();
        const QRegularExpressionMatch m = pageLine.match(line);
        if (!m.hasMatch()) continue;
        // Pages count from 1, and a 0 is skipped so page - 1 never wraps. boxes grows to the
        // highest page seen: a line for page 3 before any other makes three entries.
        const size_t page = m.captured(1).toUInt();
        if (page < 1) continue;
        if (info.boxes.size() < page) info.boxes.resize(page);
        PageBoxes& b = info.boxes[page - 1];
        const QString value = m.captured(3).simplified();
        const QString kind = m.captured(2);
        // Only the first four words are kept, for example "612 x 792 pts", which drops anything
        // pdfinfo prints after the unit. Any box kind not named above is the TrimBox.
        if (kind == QLatin1String("size")) b.size = value.section(QLatin1Char(' '), 0, 3);
        else if (kind == QLatin1String("MediaBox")) b.media = value;
        else if (kind == QLatin1String("CropBox")) b.crop = value;
        else if (kind == QLatin1String("BleedBox")) b.bleed = value;
        else b.trim = value;
    }
    return info;
}

}  // namespace enginetest
