// The main window with real input: the Book panel's selection by mouse, a plug-in command
// by its shortcut, and the menus held while a plug-in's modal state lasts.
#include <QAction>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/Host.h"
#include "host/ui/MainWindow.h"
#include "hostsdk/HostOperations.h"

namespace {

void ClickItem(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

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
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* chapters = w.findChild<QListWidget*>(QStringLiteral("chapterList"));
    ASSERT_NE(chapters, nullptr);
    ASSERT_EQ(chapters->count(), 3);
    ClickItem(chapters, 0);
    ClickItem(chapters, 2, Qt::ControlModifier);
    EXPECT_EQ(h.GetRuntime().SelectedChapters(), (std::set<int>{0, 2}));
    QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_FALSE(h.Alerts().empty());
    EXPECT_EQ(h.Alerts().back().text, QStringLiteral("book: 2 of 3 chapters selected"));
    EXPECT_TRUE(h.ReferenceLeaks().empty());
}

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
    ASSERT_GE(alert.answer, 1);
    EXPECT_TRUE(alert.buttons.value(alert.answer - 1).contains(QStringLiteral("No")));
}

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
