/*
 * Tests the adjustments widget of the PDF settings, which loads from and writes to the
 * "PluginSettings" group of an in-memory preferences module through a PluginSettingsView. The
 * tests cover the bleed options' enabling rules and the mark weight choices. They check that only
 * user changes emit DataChanged, that one bleed amount goes to all four sides, and that the "All"
 * marks box follows the single marks, including a hidden bleed mark. Hiding options, tooltips and
 * whether the spin boxes fit their widest value in two locales and every unit are tested too.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "QtTestApp.h"
#include "export/PluginSettingsView.h"
#include "prefs/GPrefMemoryModule.h"
#include "ui/GCUSPDFSettingsAdjWdt.h"
#include "foundation/GUnitSupport.h"
#include "widgets/GQUIUnitSpinBox.h"

namespace {

using Settings = std::map<std::string, std::string>;

// Members are built in declaration order: app_ first, so the application exists before widget_,
// then module_ before the view that refers to it.
class AdjustmentsTest : public testing::Test {
protected:
    // The widget is shown so that isVisible reflects the Show* calls and key presses reach focused
    // boxes.
    void SetUp() override { widget_.show(); }

    // Looks a box up by its object name and records a failure naming it when it is absent.
    QCheckBox* Box(const char* name) {
        auto* box = widget_.findChild<QCheckBox*>(QLatin1String(name));
        EXPECT_NE(box, nullptr) << name;
        return box;
    }
    GQUIUnitSpinBox* Spin(const char* name) { return widget_.findChild<GQUIUnitSpinBox*>(QLatin1String(name)); }
    QComboBox* Weight() { return widget_.findChild<QComboBox*>(QStringLiteral("weightCombo")); }

    // Adds keys to the group without clearing it, so tests that need only the case's keys remove
    // the group first.
    void Load(const Settings& settings) {
        for (const auto& [key, value] : settings) module_.Set("PluginSettings", key, GString::FromUtf8(value));
        widget_.LoadFrom(view_);
    }
    // Reads what WriteTo left in the group, as UTF-8.
    std::string Stored(const char* key) { return module_.Get("PluginSettings", key).ToUtf8(); }
    // A real key press on the box, as a user toggles it from the keyboard.
    void Toggle(const char* name) {
        QCheckBox* box = Box(name);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }

    QApplication& app_ = mrvtest::QtApp();
    GPrefMemoryModule module_;
    PluginSettingsView view_{&module_};
    GCUSPDFSettingsAdjWdt widget_;
};

// The five single-mark boxes, without the "All" box.
const char* const kMarks[] = {"cropCheck", "bleedMarkCheck", "registrationCheck", "colorBarsCheck", "pageInfoCheck"};

// The stored choice and the expected state of the bleed box, the document-bleed box, its enabled
// state and the amount box's enabled state.
struct BleedCase {
    const char* choice;  // null: missing
    bool bleed, useDoc, useDocEnabled, amountEnabled;
};

// The match is case-sensitive: "bleedvalueset" loads like a missing choice, leaving every box
// unchecked and disabled.
TEST_F(AdjustmentsTest, BleedChoiceLoadsWithTheEnablingRules) {
    const BleedCase cases[] = {
        {nullptr, false, false, false, false},
        {"BleedNotSet", false, false, false, false},
        {"bleedvalueset", false, false, false, false},
        // Step 1 of the load leaves "Use Document Bleed Settings" disabled, the enabling rules after it enable it.
        {"BleedValueSet", true, false, true, true},
        {"BleedUseDocSettingsSet", true, true, true, false},
    };
    for (const BleedCase& c : cases) {
        SCOPED_TRACE(c.choice ? c.choice : "missing");
        module_.RemoveGroup("PluginSettings");
        Load(c.choice ? Settings{{"BleedChoice", c.choice}} : Settings{});
        EXPECT_EQ(Box("bleedCheck")->isChecked(), c.bleed);
        EXPECT_EQ(Box("useDocumentBleedCheck")->isChecked(), c.useDoc);
        EXPECT_EQ(Box("useDocumentBleedCheck")->isEnabled(), c.useDocEnabled);
        EXPECT_EQ(Spin("bleedAmountSpin")->isEnabled(), c.amountEnabled);
    }
}

// Items are 0.125, 0.25 and 0.50 pt. Each known key selects its item; "MarkWeight0.125" or a
// missing key selects index 1, 0.25 pt.
TEST_F(AdjustmentsTest, MarkWeightSelectsItsItemAndAnyOtherTextTheMiddleOne) {
    EXPECT_EQ(Weight()->count(), 3);
    EXPECT_EQ(Weight()->itemText(0), QStringLiteral("0.125 pt"));
    EXPECT_EQ(Weight()->itemText(2), QStringLiteral("0.50 pt"));
    const std::pair<const char*, const char*> cases[] = {
        {"MarkWeight0125", "0.125 pt"}, {"MarkWeight050", "0.50 pt"}, {"MarkWeight025", "0.25 pt"},
        {"MarkWeight0.125", "0.25 pt"}, {nullptr, "0.25 pt"},
    };
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored ? stored : "missing");
        Load({{"MarkWeight", "MarkWeight050"}});  // start elsewhere
        // The group is cleared between the two loads, so the second load sees only the case's key
        // and the combo must move away from 0.50 pt.
        module_.RemoveGroup("PluginSettings");
        Load(stored ? Settings{{"MarkWeight", stored}} : Settings{});
        EXPECT_EQ(Weight()->currentText().toStdString(), shown);
    }
}

// Loading eight keys emits nothing, and each user action adds exactly one signal; Up on the combo
// moves from 0.50 pt (index 2) to index 1.
TEST_F(AdjustmentsTest, LoadingEmitsNoDataChangedButUserChangesDo) {
    QSignalSpy changed(&widget_, &GCUSPDFSettingsAdjWdt::DataChanged);
    Load({{"BleedChoice", "BleedValueSet"}, {"BleedTopValue", "9"}, {"PrinterMarks", "true"}, {"Trim", "true"},
          {"MarkWeight", "MarkWeight050"}, {"MarkOffset", "6"}, {"BleedSlugArea", "true"}, {"ColorBars", "true"}});
    EXPECT_EQ(changed.count(), 0);
    Toggle("printSpreadsCheck");
    EXPECT_EQ(changed.count(), 1);
    Toggle("bleedCheck");
    EXPECT_EQ(changed.count(), 2);
    Weight()->setFocus();
    QTest::keyClick(Weight(), Qt::Key_Up);
    EXPECT_EQ(changed.count(), 3);
}

// Only the top value is shown (9, not the bottom's 3), and writing stores it for top, bottom,
// inside and outside.
TEST_F(AdjustmentsTest, OneBleedAmountIsShownAndWrittenToAllFourSides) {
    Load({{"BleedChoice", "BleedValueSet"}, {"BleedTopValue", "9"}, {"BleedBottomValue", "3"}});
    EXPECT_EQ(Spin("bleedAmountSpin")->GetPoints(), 9);
    widget_.WriteTo(view_);
    for (const char* side : {"BleedTopValue", "BleedBottomValue", "BleedInsideValue", "BleedOutsideValue"})
        EXPECT_EQ(Stored(side), "9") << side;
    EXPECT_EQ(Stored("BleedChoice"), "BleedValueSet");
}

// Each amount is written for both the bleed and the offset, with no trailing zeros: 2 is stored as
// "2" and 12.5 as "12.5".
TEST_F(AdjustmentsTest, AmountsAreStoredWithoutTrailingZeros) {
    const std::pair<double, const char*> cases[] = {{0.125, "0.125"}, {2, "2"}, {12.5, "12.5"}, {0, "0"}};
    for (const auto& [points, text] : cases) {
        Spin("bleedAmountSpin")->SetPoints(points);
        Spin("offsetSpin")->SetPoints(points);
        widget_.WriteTo(view_);
        EXPECT_EQ(Stored("BleedTopValue"), text);
        EXPECT_EQ(Stored("MarkOffset"), text);
    }
}

// Choosing document bleed disables the amount box, yet the amount is still written (4.5 on every
// side). Unchecking bleed then disables the document-bleed box and stores BleedNotSet.
TEST_F(AdjustmentsTest, UseDocumentBleedIsStoredWithTheAmountItDisables) {
    Load({{"BleedChoice", "BleedValueSet"}, {"BleedTopValue", "4.5"}});
    EXPECT_TRUE(Spin("bleedAmountSpin")->isEnabled());
    Toggle("useDocumentBleedCheck");
    EXPECT_FALSE(Spin("bleedAmountSpin")->isEnabled());
    widget_.WriteTo(view_);
    EXPECT_EQ(Stored("BleedChoice"), "BleedUseDocSettingsSet");
    EXPECT_EQ(Stored("BleedOutsideValue"), "4.5");
    Toggle("bleedCheck");
    EXPECT_FALSE(Box("useDocumentBleedCheck")->isEnabled());
    widget_.WriteTo(view_);
    EXPECT_EQ(Stored("BleedChoice"), "BleedNotSet");
}

// Trim and ColorBars alone make "All" partial; once all five are checked it is Checked and no
// longer tristate, and once all are unchecked it is Unchecked and not tristate either.
TEST_F(AdjustmentsTest, AllMarksFollowsTheSingleMarks) {
    Load({{"Trim", "true"}, {"ColorBars", "true"}});
    EXPECT_EQ(Box("allMarksCheck")->checkState(), Qt::PartiallyChecked);
    for (const char* mark : {"bleedMarkCheck", "registrationCheck", "pageInfoCheck"}) Toggle(mark);
    EXPECT_EQ(Box("allMarksCheck")->checkState(), Qt::Checked);
    EXPECT_FALSE(Box("allMarksCheck")->isTristate());
    Toggle("cropCheck");
    EXPECT_EQ(Box("allMarksCheck")->checkState(), Qt::PartiallyChecked);
    for (const char* mark : kMarks)
        if (Box(mark)->isChecked()) Toggle(mark);
    EXPECT_EQ(Box("allMarksCheck")->checkState(), Qt::Unchecked);
    EXPECT_FALSE(Box("allMarksCheck")->isTristate());

    // A partially checked "All" is stored as checked.
    Toggle("pageInfoCheck");
    widget_.WriteTo(view_);
    EXPECT_EQ(Stored("PrinterMarks"), "true");
    EXPECT_EQ(Stored("Trim"), "false");
    EXPECT_EQ(Stored("PageInfo"), "true");
}

// Checking "All" from a fully unchecked load checks every shown mark; a hidden bleed mark stays
// unchecked, and unchecking "All" clears every mark.
TEST_F(AdjustmentsTest, CheckingAllMarksChecksEveryVisibleMark) {
    for (bool bleedShown : {true, false}) {
        SCOPED_TRACE(bleedShown ? "bleed mark shown" : "bleed mark hidden");
        widget_.ShowBleedMark(bleedShown);
        Load({{"PrinterMarks", "false"}, {"Trim", "false"}, {"Bleed", "false"}, {"PrinterRegistration", "false"},
              {"ColorBars", "false"}, {"PageInfo", "false"}});
        Toggle("allMarksCheck");
        EXPECT_EQ(Box("allMarksCheck")->checkState(), Qt::Checked);
        for (const char* mark : kMarks)
            EXPECT_EQ(Box(mark)->isChecked(), bleedShown || std::string(mark) != "bleedMarkCheck") << mark;
        Toggle("allMarksCheck");
        for (const char* mark : kMarks) EXPECT_FALSE(Box(mark)->isChecked()) << mark;
    }
}

// With the bleed mark hidden, "All" is judged on the four shown marks only, whatever the hidden
// box holds.
TEST_F(AdjustmentsTest, AHiddenBleedMarkCountsAsCheckedForAllAndUncheckedForNone) {
    widget_.ShowBleedMark(false);
    Load({{"Bleed", "false"}, {"Trim", "true"}, {"PrinterRegistration", "true"}, {"ColorBars", "true"}});
    EXPECT_EQ(Box("allMarksCheck")->checkState(), Qt::PartiallyChecked);
    Toggle("pageInfoCheck");
    EXPECT_EQ(Box("allMarksCheck")->checkState(), Qt::Checked);  // the unchecked hidden one counts as checked

    Load({{"Bleed", "true"}, {"Trim", "false"}, {"PrinterRegistration", "false"}, {"ColorBars", "false"},
          {"PageInfo", "false"}, {"PrinterMarks", "false"}});
    EXPECT_EQ(Box("allMarksCheck")->checkState(), Qt::Unchecked);  // the checked hidden one counts as unchecked
}

// Keys the widget has no box for (UserSettings, IncludeFilePackage) must keep their loaded values
// after a write. Index 0 is written as MarkWeight0125.
TEST_F(AdjustmentsTest, WritesEveryBoxAndNeverTheDialogsKeys) {
    Load({{"UserSettings", "true"}, {"IncludeFilePackage", "true"}});
    for (const char* name : {"slugAreaCheck", "printSpreadsCheck", "allMarksCheck"}) Toggle(name);
    Weight()->setCurrentIndex(0);
    widget_.WriteTo(view_);
    const std::pair<const char*, const char*> expected[] = {
        {"BleedSlugArea", "true"}, {"PrintSpreads", "true"}, {"PrinterMarks", "true"}, {"Trim", "true"},
        {"Bleed", "true"}, {"PrinterRegistration", "true"}, {"ColorBars", "true"}, {"PageInfo", "true"},
        {"MarkWeight", "MarkWeight0125"}, {"UserSettings", "true"}, {"IncludeFilePackage", "true"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Stored(key), value) << key;
}

// Hiding the mark weight also hides its label, and showing it brings the combo back. Each label
// carries the same tooltip as its control.
TEST_F(AdjustmentsTest, HideOperationsAndTooltips) {
    widget_.ShowSlugArea(false);
    widget_.ShowPrintSpreads(false);
    widget_.ShowMarkWeight(false);
    EXPECT_FALSE(Box("slugAreaCheck")->isVisible());
    EXPECT_FALSE(Box("printSpreadsCheck")->isVisible());
    EXPECT_FALSE(Weight()->isVisible());
    EXPECT_FALSE(widget_.findChild<QLabel*>(QStringLiteral("weightLabel"))->isVisible());
    widget_.ShowMarkWeight(true);
    EXPECT_TRUE(Weight()->isVisible());

    const std::pair<const char*, const char*> tips[] = {
        {"allMarksCheck", "Select marks to be included in the final PDF."},
        {"cropCheck", "Select marks to be included in the final PDF."},
        {"pageInfoCheck", "Select marks to be included in the final PDF."},
        {"weightCombo", "Enter the line weight amount for crop and bleed mark lines."},
        {"weightLabel", "Enter the line weight amount for crop and bleed mark lines."},
        {"offsetSpin", "Marks are offset from the page by this value."},
        {"offsetLabel", "Marks are offset from the page by this value."},
        {"bleedCheck", "Check this option and enter the bleed amount."},
        {"useDocumentBleedCheck", "Check this option to use the bleed amounts defined within the original document"},
        {"slugAreaCheck", "Check this option to include a slug area in the bleed."},
        {"printSpreadsCheck", "Check this to print spreads from an InDesign document."},
    };
    for (const auto& [name, tip] : tips) {
        const QWidget* w = widget_.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->toolTip().toStdString(), tip) << name;
    }
}

}  // namespace

namespace {

// The whole of the widest length a box takes, unit included, fits its box in every unit and
// in a language that writes numbers differently.
TEST(AdjustmentsSizeTest, SpinBoxesShowTheirWidestValueWhole) {
    // Creates the application if needed; the default locale is saved so it and the unit can be
    // restored at the end for later tests.
    mrvtest::QtApp();
    const QLocale before;
    for (const char* language : {"en_US", "de_DE"}) {
        QLocale::setDefault(QLocale(QLatin1String(language)));
        // Each unit gets a new widget built after the unit and locale are set, so it takes both
        // from its construction.
        for (int unit = kUnitPoints; unit <= kUnitMillimeters; ++unit) {
            SCOPED_TRACE(std::string(language) + " unit " + std::to_string(unit));
            GUnitSupport::SetDefaultUnitCode(unit);
            GCUSPDFSettingsAdjWdt widget;
            widget.show();
            for (const char* name : {"bleedAmountSpin", "offsetSpin"}) {
                auto* spin = widget.findChild<GQUIUnitSpinBox*>(QLatin1String(name));
                ASSERT_NE(spin, nullptr);
                spin->SetPoints(1e9);  // clamped to the largest it takes
                auto* edit = spin->findChild<QLineEdit*>();
                // The line edit must be at least as wide as its text's advance plus 2 pixels, or
                // the widest value would be cut off.
                EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 2)
                    << name << " shows \"" << edit->text().toStdString() << "\"";
            }
        }
    }
    // The locale and the default unit are global, so both are put back to what the other tests
    // expect.
    QLocale::setDefault(before);
    GUnitSupport::SetDefaultUnitCode(kUnitPoints);
}

}  // namespace
