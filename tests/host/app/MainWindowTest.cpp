// The main window with real input: the Book panel's selection by mouse, a plug-in command
// by its shortcut, and the menus held while a plug-in's modal state lasts.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/Host.h"
#include "host/ui/MainWindow.h"
#include "host/ui/PagePreview.h"
#include "host/pdf/PdfWriter.h"
#include "host/sdk/Objects.h"
#include "hostsdk/HostOperations.h"

namespace {

// Mouse events of a QListWidget go to its viewport, so the click is sent there, at the centre of
// the row's visual rectangle; the row must already be laid out, or that rectangle is empty and the
// click misses.
void ClickItem(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// The book sample has three chapters; clicking the first and Ctrl-clicking the third must reach
// the runtime as the zero-based set {0, 2}, and the plug-in command reached by Alt+Shift+K must
// report that same selection in its alert.
TEST(MainWindow, BookPanelSelectionAndShortcutReachThePlugIn) {
    hosttest::App();
    host::Host::Options options;
    options.plugins = hosttest::PlugInFolder();
    host::Host h(options);
    h.LoadPlugIns();
    QString error;
    ASSERT_TRUE(h.Open(hosttest::Sample("Travels.lhb"), &error));
    h.GetRuntime().UpdateActionStates();  // names, enables and keys the commands
    host::MainWindow& w = h.Window();
    w.show();
    // The window is made active and waited for because window shortcuts are only matched while
    // their window is active; without it the key click below would reach no command.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* chapters = w.findChild<QListWidget*>(QStringLiteral("chapterList"));
    ASSERT_NE(chapters, nullptr);
    ASSERT_EQ(chapters->count(), 3);
    ClickItem(chapters, 0);
    ClickItem(chapters, 2, Qt::ControlModifier);
    EXPECT_EQ(h.GetRuntime().SelectedChapters(), (std::set<int>{0, 2}));
    // The keys go to the window, not to a menu, so only the command's shortcut can run it; "2 of
    // 3" in the alert shows that the plug-in saw the selection made by mouse.
    QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_FALSE(h.Alerts().empty());
    EXPECT_EQ(h.Alerts().back().text, QStringLiteral("book: 2 of 3 chapters selected"));
    // Every reference the plug-in took while its command ran must have been given back.
    EXPECT_TRUE(h.ReferenceLeaks().empty());
}

// The window shows the front document's pages as the PDF writer draws them, page by page and
// at the zoom chosen, by mouse and keyboard.
TEST(MainWindow, ShowsTheFrontDocumentsPagesAsTheyWillPrint) {
    hosttest::App();
    // Default options: no plug-ins are loaded, and only the preview is under test; the Brochure
    // sample has two pages.
    host::Host h(host::Host::Options{});
    QString error;
    ASSERT_TRUE(h.Open(hosttest::Sample("Brochure.lhd"), &error)) << error.toStdString();
    host::MainWindow& w = h.Window();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* preview = w.findChild<host::PagePreview*>(QStringLiteral("pagePreview"));
    ASSERT_NE(preview, nullptr);
    auto* label = preview->findChild<QLabel*>(QStringLiteral("pageLabel"));
    auto* next = preview->findChild<QToolButton*>(QStringLiteral("nextPageButton"));
    auto* previous = preview->findChild<QToolButton*>(QStringLiteral("previousPageButton"));
    auto* zoom = preview->findChild<QComboBox*>(QStringLiteral("zoomChooser"));
    auto* canvas = preview->findChild<QWidget*>(QStringLiteral("pagePreviewCanvas"));
    ASSERT_TRUE(label && next && previous && zoom && canvas);
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of 2"));
    EXPECT_FALSE(previous->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    // Page() counts from zero while the label counts from one, so page 1 here is "Page 2 of 2".
    EXPECT_EQ(preview->Page(), 1);
    EXPECT_EQ(label->text(), QStringLiteral("Page 2 of 2"));
    EXPECT_FALSE(next->isEnabled());
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(preview->Page(), 0);

    // At 100 % one point is one pixel: the page is what the writer's own drawing makes of it.
    zoom->setFocus();
    while (zoom->currentData().toDouble() != 1.0 && zoom->currentIndex() + 1 < zoom->count()) QTest::keyClick(zoom, Qt::Key_Down);
    // The loop above stops either at the entry whose data is 1.0 or at the last entry, so this
    // assertion is what fails when no 100 % choice exists.
    ASSERT_EQ(preview->Zoom(), 1.0);
    const host::Document& document = h.GetRuntime().FrontDocument()->Model();
    // The reference page is drawn with the document's bleed and the slug included, as the preview
    // is expected to show them, so both images cover the same media.
    host::PdfExportSettings settings = h.GetRuntime().SessionPdfSettings();
    settings.useDocumentBleed = true;
    settings.includeSlug = true;
    const QSizeF media = host::PdfPageSize(document, 0, settings);
    // At zoom 1.0 the media size in points is the image size in pixels; white stands for the paper
    // under the drawing.
    QImage expected(media.toSize(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        // The painter lives in its own block so it has ended before the image is compared.
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        ASSERT_TRUE(host::DrawPdfPage(painter, document, 0, settings, &error)) << error.toStdString();
    }
    EXPECT_GE(canvas->width(), expected.width());
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint at((canvas->width() - expected.width()) / 2, (canvas->height() - expected.height()) / 2);
    // The page is centred in the canvas, but never closer than 12 pixels to its edge: with a
    // canvas 500 wide and a page 420 wide, x is (500 - 420) / 2 = 40; with a canvas 430 wide, (430
    // - 420) / 2 = 5 becomes 12.
    const QPoint origin(std::max(12, at.x()), std::max(12, at.y()));
    // Inside the outlines, pixel for pixel.
    int differing = 0;
    // Only the middle three quarters are compared, every third pixel in each direction, so
    // outlines and edges are left out: for a page 400 pixels high the rows run from 50 to 349.
    for (int y = expected.height() / 8; y < expected.height() * 7 / 8; y += 3)
        for (int x = expected.width() / 8; x < expected.width() * 7 / 8; x += 3)
            differing += shown.pixel(origin + QPoint(x, y)) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // The next zoom up makes the page larger.
    const int width = canvas->width();
    // The chooser still has focus, so one more Down picks the next choice up.
    QTest::keyClick(zoom, Qt::Key_Down);
    EXPECT_GT(canvas->width(), width);
}

// An export in window mode: how far it is, in a modal window whose Cancel stops it.
TEST(MainWindow, AnExportShowsItsProgressAndStopsOnCancel) {
    hosttest::App();
    host::Host::Options options;
    // Window mode is what lets the export callbacks show a dialog.
    options.headless = false;
    host::Host h(options);
    h.Window().show();
    host::sdk::Runtime& runtime = h.GetRuntime();
    ASSERT_TRUE(runtime.exportProgress && runtime.exportEnded);
    // A true answer tells the exporter to go on; the first call is what creates the dialog.
    EXPECT_TRUE(runtime.exportProgress(3, 10));
    auto* progress = h.Window().findChild<QProgressDialog*>(QStringLiteral("exportProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), progress);  // no menu starts another export
    EXPECT_EQ(progress->labelText(), QStringLiteral("3 of 10 pages written"));
    EXPECT_EQ(progress->value(), 3);
    // A second report updates the same dialog and still answers true while nobody has cancelled.
    EXPECT_TRUE(runtime.exportProgress(4, 10));
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // After Cancel the next report answers false, which is how the exporter learns to stop.
    EXPECT_FALSE(runtime.exportProgress(5, 10));
    runtime.exportEnded();
    // The dialog is looked up again after exportEnded: it must be gone from the window's children,
    // not merely hidden.
    EXPECT_EQ(h.Window().findChild<QProgressDialog*>(QStringLiteral("exportProgress")), nullptr);
}

// With default options the host is headless, so a static message box returns its default button at
// once and is recorded as an alert instead of waiting for a person.
TEST(MainWindow, HeadlessAnswersAnyMessageBoxWithItsDefault) {
    hosttest::App();
    host::Host h(host::Host::Options{});
    const auto answer = QMessageBox::question(nullptr, QStringLiteral("Replace?"),
                                              QStringLiteral("The file exists.\nReplace it?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    EXPECT_EQ(answer, QMessageBox::No);
    ASSERT_EQ(h.Alerts().size(), 1u);
    const host::sdk::Alert& alert = h.Alerts()[0];
    EXPECT_EQ(alert.title, QStringLiteral("Replace?"));
    EXPECT_EQ(alert.text, QStringLiteral("The file exists.\nReplace it?"));
    // The answer is the one-based index of the chosen button; value() gives an empty string for an
    // index out of range, so a bad index fails the check instead of reading past the list.
    ASSERT_GE(alert.answer, 1);
    EXPECT_TRUE(alert.buttons.value(alert.answer - 1).contains(QStringLiteral("No")));
}

// Modal states nest: each begin gives a distinct token other than zero, the menu bar stays off
// until every begun token has ended, and ending a token never given changes nothing.
TEST(MainWindow, MenusWaitDuringAModalState) {
    hosttest::App();
    host::Host h(host::Host::Options{});
    Utils<IModalStateUtils> modal;
    ASSERT_TRUE(modal);
    const std::int32_t first = modal->BeginModalState();
    const std::int32_t second = modal->BeginModalState();
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_FALSE(h.Window().menuBar()->isEnabled());
    modal->EndModalState(first);
    modal->EndModalState(12345);  // unknown: ignored
    EXPECT_FALSE(h.Window().menuBar()->isEnabled());
    modal->EndModalState(second);
    EXPECT_TRUE(h.Window().menuBar()->isEnabled());
}

}  // namespace
