/*
 * Exercises the widget layer's shared setup and several widgets under the test program's
 * QApplication. GQUILayer is counted: each Initialize needs its own Finalize, and handlers set on
 * it, such as the main window finder and the modal loop start and stop, last until the last
 * Finalize. The fixture's TearDown finalizes as often as needed and resets the foundation's
 * default unit, so a test that stops midway leaves neither behind. The other tests drive the unit
 * spin box, the page range edit and the collapsible frame with simulated keys and clicks and check
 * what they hold and signal.
 */
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QtTestApp.h"
#include "foundation/GStringPool.h"
#include "foundation/GUnitSupport.h"
#include "platform/MainWindow.h"
#include "prefs/GPrefMemoryModule.h"
#include "prefs/GPreferences.h"
#include "widgets/GQUICollapsibleFrame.h"
#include "widgets/GQUILayer.h"
#include "widgets/GQUIPageRange.h"
#include "widgets/GQUIStrings.h"
#include "widgets/GQUIUnitPrefs.h"
#include "widgets/GQUIUnitSpinBox.h"
#include "widgets/GQUIWindow.h"

namespace {

class WidgetsTest : public testing::Test {
protected:
    void SetUp() override { mrvtest::QtApp(); }
    void TearDown() override {
        while (GQUILayer::IsInitialized()) GQUILayer::Finalize();
        // Tests below change the default unit, which is process-wide state.
        GUnitSupport::SetDefaultUnitCode(kUnitPoints);
    }
};

TEST_F(WidgetsTest, LayerStartsOnceAndStopsOnTheLastFinalize) {
    GQUILayer::Initialize();
    GQUILayer::Initialize();
    EXPECT_EQ(GStringPool::GetString(GQUIStrings::kPagesKey), GString::FromAscii("Pages"));
    // The handler set between the two Initializes must survive the first Finalize and be gone
    // after the last one.
    GQUILayer::SetMainWindowHandler([] { return platform::NativeWindow(42); });
    GQUILayer::Finalize();
    EXPECT_TRUE(GQUILayer::IsInitialized());
    EXPECT_EQ(GQUILayer::GetMainWindow(), platform::NativeWindow(42));
    GQUILayer::Finalize();
    EXPECT_FALSE(GQUILayer::IsInitialized());
    EXPECT_FALSE(GQUILayer::HasMainWindowHandler());
    GQUILayer::Finalize();  // one too many is harmless
    EXPECT_FALSE(GQUILayer::IsInitialized());
}

TEST_F(WidgetsTest, FinderAnswersTheMainWindowAndDialogsAreParentedToIt) {
    GQUILayer::Initialize();
    // A shown plain widget must not be taken for the main window; only the QMainWindow should be.
    QWidget stray;
    stray.show();
    QMainWindow main;
    main.show();
    EXPECT_EQ(platform::FindProcessMainWindow(), platform::NativeWindow(main.winId()));

    // Without a main window handler there is no wrapper, so windows built now would have no
    // parent.
    EXPECT_EQ(GQUILayer::GetWidgetWrapper(), nullptr);  // no handler yet
    GQUILayer::SetMainWindowHandler(platform::FindProcessMainWindow);
    EXPECT_EQ(GQUILayer::GetWidgetWrapper(), &main);
    GQUIWindow window;
    EXPECT_EQ(window.parentWidget(), &main);
}

TEST_F(WidgetsTest, ExecRunsTheModalLoopBetweenTheHandlers) {
    GQUILayer::Initialize();
    std::vector<std::string> events;
    GQUIWindow window;
    // Each handler records whether the window is visible, which shows the start handler runs
    // before the window appears and the stop handler after it is hidden.
    GQUILayer::SetStartModalLoopHandler([&] { events.push_back(window.isVisible() ? "start-shown" : "start"); });
    GQUILayer::SetStopModalLoopHandler([&] { events.push_back(window.isVisible() ? "stop-shown" : "stop"); });
    // With window as the context object, the callback runs inside exec's loop while the window is
    // shown; done(7) ends the loop and becomes exec's result.
    QTimer::singleShot(0, &window, [&] {
        events.push_back(window.isVisible() ? "loop-shown" : "loop");
        window.done(7);
    });
    EXPECT_EQ(window.exec(), 7);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "loop-shown", "stop"}));
}

struct UnitCase {
    int unit;
    double shown;  // 18 pt in the unit
    const char* suffix;
};

TEST_F(WidgetsTest, UnitSpinBoxHoldsPointsAndShowsTheDefaultUnit) {
    // 18 pt gives 1.5 p at 12 pt a pica, 0.25 in at 72 pt an inch, 0.25 × 2.54 = 0.635 cm, and
    // 6.35 mm.
    const UnitCase cases[] = {
        {kUnitPoints, 18, "pt"},     {kUnitPicas, 1.5, "p"},       {kUnitInches, 0.25, "in"},
        {kUnitCentimeters, 0.635, "cm"}, {kUnitMillimeters, 6.35, "mm"},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.suffix);
        GUnitSupport::SetDefaultUnitCode(c.unit);
        GQUIUnitSpinBox box;
        EXPECT_EQ(box.GetUnitCode(), c.unit);
        // The box holds points and shows them in the default unit taken when it was built.
        box.SetPoints(18);
        EXPECT_NEAR(box.value(), c.shown, 1e-9);
        EXPECT_EQ(box.suffix().toStdString(), c.suffix);
        // A value too fine for the shown decimals is still held exactly.
        box.SetPoints(0.125);
        EXPECT_EQ(box.GetPoints(), 0.125);

        // Typing a value in the shown unit gives points.
        box.show();
        QSignalSpy spy(&box, &GQUIUnitSpinBox::PointsChanged);
        // Selecting all first makes the typed number replace the text instead of adding to it.
        box.selectAll();
        QTest::keyClicks(&box, QString::number(c.shown));
        // Enter commits the text; PointsChanged must be emitted exactly once, and converting back
        // from the shown unit must give 18 pt.
        QTest::keyClick(&box, Qt::Key_Enter);
        EXPECT_NEAR(box.GetPoints(), 18, 1e-9);
        EXPECT_EQ(spy.count(), 1);
    }
}

TEST_F(WidgetsTest, UnitSpinBoxClampsToItsRange) {
    GQUIUnitSpinBox box;
    // The default range clamps below at 0 and above at 6480 pt, which is 90 inches at 72 pt an
    // inch.
    box.SetPoints(-5);
    EXPECT_EQ(box.GetPoints(), 0);
    box.SetPoints(1e9);
    EXPECT_EQ(box.GetPoints(), 6480);
    // Narrowing the range clamps the value already held, 6480, down to the new top, 72.
    box.SetPointsRange(0, 72);
    EXPECT_EQ(box.GetPoints(), 72);
}

struct StoredUnitCase {
    const char* what;
    const char* unitV3;  // null: no key
    const char* unit;
    int expected;
};

// UnitV3 wins over Unit, but a UnitV3 symbol the box cannot map gives points rather than falling
// back to Unit, as the ft case shows. Symbols are matched case-sensitively, so MM is unknown.
TEST_F(WidgetsTest, SpinBoxUnitComesFromTheStoredSymbol) {
    const StoredUnitCase cases[] = {
        {"UnitV3", "mm", "in", kUnitMillimeters},
        {"Unit when UnitV3 is missing", nullptr, "in", kUnitInches},
        {"picas", "p", nullptr, kUnitPicas},
        {"both missing", nullptr, nullptr, kUnitPoints},
        {"a symbol the spin box has no unit for", "ft", "mm", kUnitPoints},
        {"an unknown symbol", "MM", nullptr, kUnitPoints},
    };
    // The foundation's default is only the fallback when there is no preference file at all.
    GUnitSupport::SetDefaultUnitCode(kUnitCentimeters);
    // With no user module the foundation's default, centimeters, is used; once a module is
    // present, a module with neither key gives points.
    EXPECT_EQ(GQUIUnitSpinBox().GetUnitCode(), kUnitCentimeters);
    for (const StoredUnitCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* user = new GPrefMemoryModule;
        if (c.unitV3) user->Set("General", "UnitV3", GString::FromAscii(c.unitV3));
        if (c.unit) user->Set("General", "Unit", GString::FromAscii(c.unit));
        GPreferences::SetPrefModule(kUserModule, user, true);
        EXPECT_EQ(GQUIUnitSpinBox().GetUnitCode(), c.expected);
        GPreferences::RemovePrefModule(kUserModule);
    }
    auto* user = new GPrefMemoryModule;
    GPreferences::SetPrefModule(kUserModule, user, true);
    // Storing writes the unit's symbol under UnitV3, the key the spin box reads first.
    GQUIUnitPrefs::StoreUnitCode(kUnitPicas);
    EXPECT_EQ(user->Get("General", "UnitV3"), GString::FromAscii("p"));
    GPreferences::RemovePrefModule(kUserModule);
}

// Types key by key; a character beyond ASCII comes as a key carrying it, as an input method sends it.
void Type(QWidget* widget, const QString& text) {
    // ASCII goes through keyClick, which maps a char to its key. Other characters are sent as
    // Key_unknown with the text attached, so only the widget's text handling can accept them.
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

struct RangeCase {
    const char* typed;
    const char* kept;  // what the edit holds after typing key by key
    bool whole;
};

// The edit filters keys as they are typed. Blanks, letters and semicolons are dropped. A second
// comma in a row, a leading dash and a second dash in one range are ignored, so 2-4-6 keeps 2-46.
// A trailing dash is kept but the range is not whole.
TEST_F(WidgetsTest, PageRangeEditTakesOnlyPageRanges) {
    const RangeCase cases[] = {
        {"1-5,8,11-13", "1-5,8,11-13", true},
        {"12", "12", true},
        {"1 - 5", "1-5", true},          // blanks cannot be typed
        {"a", "", false},
        {"3-", "3-", false},             // half typed
        {"1,,2", "1,2", true},
        {"-4", "4", true},
        {"2-4-6", "2-46", true},
        {"1;2", "12", true},
        {"\xd9\xa3", "", false},        // digits of other scripts: the host reads only 0-9
        {"1-\xef\xbc\x95", "1-", false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.typed);
        GQUIPageRangeEdit edit;
        edit.show();
        Type(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text().toStdString(), c.kept);
        EXPECT_EQ(edit.HasAcceptableRange(), c.whole);
    }
}

TEST_F(WidgetsTest, CollapsibleFrameStartsCollapsedAndTogglesFromItsButton) {
    GQUICollapsibleFrame frame(QStringLiteral("Options"));
    auto* line = new QLabel(QStringLiteral("line"));
    frame.AddHeaderWidget(line);
    auto* content = new QLabel(QStringLiteral("content"));
    frame.SetContentWidget(content);
    frame.show();
    // The toggle button is found by its object name, kButtonName.
    auto* button = frame.findChild<QToolButton*>(QLatin1String(GQUICollapsibleFrame::kButtonName));
    ASSERT_NE(button, nullptr);
    // The frame starts collapsed: the content is hidden, while the header widget stays shown in
    // both states.
    EXPECT_FALSE(frame.IsExpanded());
    EXPECT_FALSE(content->isVisible());
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Options"));

    QSignalSpy clicked(&frame, &GQUICollapsibleFrame::ButtonClicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(frame.IsExpanded());
    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(line->isVisible());
    // The button keeps the title as its text whether the frame is expanded or collapsed.
    EXPECT_EQ(button->text(), QStringLiteral("Options"));
    EXPECT_EQ(clicked.count(), 1);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(content->isVisible());
    frame.SetExpanded(true);  // set by code: no click reported
    // Only the two clicks count; expanding from code emits no ButtonClicked.
    EXPECT_EQ(clicked.count(), 2);
}

}  // namespace
