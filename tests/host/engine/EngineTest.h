#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "TestSupport.h"

// Shared by the engine's tests: the test's folder, files, the sample folder and poppler's tools.
namespace enginetest {

// The running test's fresh folder.
QString Folder();
// A path in it.
QString InFolder(const QString& name);
void Write(const QString& path, const QByteArray& bytes);
QByteArray Read(const QString& path);
// A sample file by its path inside host/samples.
QString Sample(const QString& name);
// Makes the QGuiApplication the PDF writer needs (once per process).
void NeedGui();

// A program's standard output; fails the test when it does not exit 0.
QString Tool(const QString& program, const QStringList& args);

// One page's boxes and size as pdfinfo -box prints them.
struct PageBoxes {
    QString size;  // "612 x 792 pts"
    QString media, crop, bleed, trim;  // "0.00 0.00 612.00 792.00"
};
struct PdfInfo {
    int pages = 0;
    QString version, title;
    std::vector<PageBoxes> boxes;
};
PdfInfo Info(const QString& pdf);

}  // namespace enginetest
