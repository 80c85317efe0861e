/*
 * Drives GCSPUUserMessage through real modal QMessageBox dialogs and checks what each kind of
 * message shows and returns. AnswerNextBox queues a zero-delay timer and then calls the code that
 * opens a box. The timer fires inside the box's modal loop, records the box into a Seen, and
 * clicks the chosen button to end that loop. The fixture starts the layer, shows a main window and
 * installs the main window finder, so each box is expected to be parented to that window. A second
 * test checks the counted Install and Remove of the shared instance.
 */
#include <QAbstractButton>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

#include "QtTestApp.h"
#include "platform/MainWindow.h"
#include "ui/GCSPUUserMessage.h"
#include "widgets/GQUILayer.h"

namespace {

struct Seen {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
};

// Reads the box that comes up and answers it with `answer` by a click.
Seen AnswerNextBox(QMessageBox::StandardButton answer, const std::function<void()>& show) {
    Seen seen;
    // The lambda captures seen by reference. This holds only because show() blocks in the box's
    // modal loop, so the timer runs and fills seen before this function returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->icon(), box->windowTitle(), box->text(), box->standardButtons(), box->parentWidget()};
        // Clicking the chosen button ends the modal loop, so show() returns after this click.
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
    show();
    return seen;
}

class UserMessageTest : public testing::Test {
protected:
    // The finder is set after main_ is shown so it can report main_ as the process's main window.
    void SetUp() override {
        GQUILayer::Initialize();
        main_.show();
        GQUILayer::SetMainWindowHandler(platform::FindProcessMainWindow);
    }
    void TearDown() override { GQUILayer::Finalize(); }
    // Declared before main_, so the QApplication exists before the QMainWindow is built.
    QApplication& app_ = mrvtest::QtApp();
    QMainWindow main_;
    GCSPUUserMessage messages_;
};

TEST_F(UserMessageTest, EachKindOfBoxWithItsButtonsOverTheMainWindow) {
    const GString title = GString::FromAscii("Export to Connector error");
    const GString text = GString::FromUtf8("Plug-in Error: fünf");
    Seen s = AnswerNextBox(QMessageBox::Ok, [&] { messages_.ShowInfoMessage(title, text); });
    EXPECT_EQ(s.icon, QMessageBox::Information);
    EXPECT_EQ(s.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(s.title, QStringLiteral("Export to Connector error"));
    EXPECT_EQ(s.text, QString::fromUtf8("Plug-in Error: fünf"));
    EXPECT_EQ(s.parent, &main_);

    s = AnswerNextBox(QMessageBox::Ok, [&] { messages_.ShowErrorMessage(title, text); });
    EXPECT_EQ(s.icon, QMessageBox::Critical);
    EXPECT_EQ(s.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(s.parent, &main_);

    // ShowWarningMessage returns false on Ok and true on Cancel, as the two answers below expect.
    bool notOk = true;
    s = AnswerNextBox(QMessageBox::Ok, [&] { notOk = messages_.ShowWarningMessage(title, text); });
    EXPECT_EQ(s.icon, QMessageBox::Warning);
    EXPECT_EQ(s.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_FALSE(notOk);
    AnswerNextBox(QMessageBox::Cancel, [&] { notOk = messages_.ShowWarningMessage(title, text); });
    EXPECT_TRUE(notOk);
}

TEST_F(UserMessageTest, InstalledOnceAndRemovedByTheLastRemove) {
    // Starts with no instance set: the fixture's own messages_ is never installed.
    ASSERT_EQ(GUserMessage::GetInstance(), nullptr);
    GCSPUUserMessage::Install();
    GUserMessage* installed = GUserMessage::GetInstance();
    ASSERT_NE(dynamic_cast<GCSPUUserMessage*>(installed), nullptr);
    // Install is counted: a second call keeps the same instance, and it takes two Removes to clear
    // it.
    GCSPUUserMessage::Install();
    EXPECT_EQ(GUserMessage::GetInstance(), installed);
    GCSPUUserMessage::Remove();
    EXPECT_EQ(GUserMessage::GetInstance(), installed);
    GCSPUUserMessage::Remove();
    EXPECT_EQ(GUserMessage::GetInstance(), nullptr);

    // A service someone else installed since is left in place.
    GCSPUUserMessage::Install();
    GCSPUUserMessage other;
    GUserMessage::SetInstance(&other);
    // Remove leaves alone an instance that is not the one Install made.
    GCSPUUserMessage::Remove();
    EXPECT_EQ(GUserMessage::GetInstance(), &other);
    // Cleared so the next test starts with no instance.
    GUserMessage::SetInstance(nullptr);
}

}  // namespace
