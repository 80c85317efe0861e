/*
 * Drives a PDF export dialog the way a person would. Controls are found by object name and must be
 * shown and enabled; then synthetic mouse clicks and key presses go to them instead of setting
 * values directly, so the dialog's own handlers react. Each operation that takes an error pointer
 * reports failure as false plus a one-line reason. Option parses NAME=VALUE against the
 * kAdjustments table, expands the collapsed options section, then hands the value to SetCheck,
 * SetLength or ChooseIn. Lengths arrive in points and are converted into the unit the spin box
 * shows before being typed.
 */
#include "host/ui/DialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPixmap>

// Qt's own test library marks its key events as coming from the window system the same way.
class QSpontaneKeyEvent {
public:
    // SetAlt is the one caller: it marks its Alt key event with this before delivering it.
    static void SetSpontaneous(QEvent* event) { event->setSpontaneous(); }
};

namespace host {
namespace {

// A press and then a release go to the same target. sendEvent is synchronous, so the control has
// handled both when this returns. The text argument carries the typed character for keys that
// produce one.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Each character as its own key press, as typed.
void TypeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        // Digits map to Key_0 to Key_9, and '-', ',' and '.' map to their own keys. Anything else
        // uses its upper-case character code, which for A to Z equals Qt's key code. For example,
        // "12,5" sends Key_1, Key_2, Key_Comma and Key_5, each carrying its character as text.
        const int key = c.isDigit() ? int(Qt::Key_0) + c.digitValue() : c == QLatin1Char('-') ? int(Qt::Key_Minus)
                        : c == QLatin1Char(',') ? int(Qt::Key_Comma) : c == QLatin1Char('.') ? int(Qt::Key_Period)
                        : int(c.toUpper().unicode());
        SendKey(target, key, Qt::NoModifier, QString(c));
    }
}

// The window is activated and the control focused so that the key events that follow land on it.
void Focus(QWidget* control) {
    control->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
}

// Points per unit of a spin box's suffix (the unit it shows).
double PointsPerShownUnit(const QString& suffix) {
    const QString unit = suffix.trimmed();
    if (unit == QLatin1String("p")) return 12;
    if (unit == QLatin1String("in")) return 72;
    if (unit == QLatin1String("cm")) return 72 / 2.54;
    if (unit == QLatin1String("mm")) return 72 / 25.4;
    return 1;
}

// kind picks the setter Option uses: on/off for a checkbox, a length in points for a spin box, or
// a weight chosen from a combo box.
struct AdjustmentOption {
    const char* name;
    const char* control;
    enum Kind { kCheck, kLength, kWeight } kind;
};

// The names --option accepts, each with the object name of the control it sets. OptionNames lists
// them in this order.
const AdjustmentOption kAdjustments[] = {
    {"bleed", "bleedCheck", AdjustmentOption::kCheck},
    {"bleed-amount", "bleedAmountSpin", AdjustmentOption::kLength},
    {"use-document-bleed", "useDocumentBleedCheck", AdjustmentOption::kCheck},
    {"slug", "slugAreaCheck", AdjustmentOption::kCheck},
    {"spreads", "printSpreadsCheck", AdjustmentOption::kCheck},
    {"all-marks", "allMarksCheck", AdjustmentOption::kCheck},
    {"crop", "cropCheck", AdjustmentOption::kCheck},
    {"bleed-marks", "bleedMarkCheck", AdjustmentOption::kCheck},
    {"registration", "registrationCheck", AdjustmentOption::kCheck},
    {"color-bars", "colorBarsCheck", AdjustmentOption::kCheck},
    {"page-info", "pageInfoCheck", AdjustmentOption::kCheck},
    {"weight", "weightCombo", AdjustmentOption::kWeight},
    {"offset", "offsetSpin", AdjustmentOption::kLength},
};

}  // namespace

// On a miss it writes the reason into error and answers null, so callers test the result before
// use.
template <class T>
T* DialogDriver::Find(const char* name, QString* error) const {
    T* control = dialog_->findChild<T*>(QLatin1String(name));
    if (!control) *error = QStringLiteral("the dialog has no control '%1'").arg(QLatin1String(name));
    return control;
}

// Visibility is tested before enabled, so a control that is both hidden and disabled reports "not
// shown".
bool DialogDriver::Usable(QWidget* control, QString* error) const {
    if (!control->isVisible()) {
        *error = QStringLiteral("'%1' is not shown").arg(control->objectName());
        return false;
    }
    if (!control->isEnabled()) {
        *error = QStringLiteral("'%1' is disabled").arg(control->objectName());
        return false;
    }
    return true;
}

// The press holds the left button at the button's centre and the release has no buttons held. A
// button clicks on a release inside itself, so both events are sent.
bool DialogDriver::Click(QAbstractButton* button, QString* error) {
    if (!Usable(button, error)) return false;
    const QPoint at = button->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    return true;
}

// Finds the entry by exact text, then arrows one key at a time, as a person would. For example,
// from index 1 to wanted index 3 it sends two Down presses. The error for a missing entry lists
// every entry the combo box has.
bool DialogDriver::ChooseIn(const char* name, const QString& text, QString* error) {
    auto* combo = Find<QComboBox>(name, error);
    if (!combo || !Usable(combo, error)) return false;
    const int wanted = combo->findText(text, Qt::MatchExactly);
    if (wanted < 0) {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        *error = QStringLiteral("'%1' has no entry '%2' (entries: %3)").arg(QLatin1String(name), text, entries.join(QStringLiteral(", ")));
        return false;
    }
    Focus(combo);
    while (combo->currentIndex() != wanted) {
        const int before = combo->currentIndex();
        SendKey(combo, before < wanted ? Qt::Key_Down : Qt::Key_Up);
        // Stops when a key press leaves the index where it was, which would otherwise loop
        // forever.
        if (combo->currentIndex() == before) {
            *error = QStringLiteral("'%1' did not move to '%2'").arg(QLatin1String(name), text);
            return false;
        }
    }
    return true;
}

bool DialogDriver::Choose(const QString& text, QString* error) { return ChooseIn("pdfSettingsCombo", text, error); }

// The range radio is clicked first because the page range edit may only become usable once it is
// chosen. Select-all and Delete then clear the old range, so the typed text replaces it.
bool DialogDriver::Range(const QString& text, QString* error) {
    auto* radio = Find<QAbstractButton>("rangePagesRadio", error);
    auto* edit = radio ? Find<QLineEdit>("pageRangeEdit", error) : nullptr;
    if (!edit || !Click(radio, error) || !Usable(edit, error)) return false;
    Focus(edit);
    SendKey(edit, Qt::Key_A, Qt::ControlModifier);
    SendKey(edit, Qt::Key_Delete);
    TypeText(edit, text);
    return true;
}

bool DialogDriver::AllPages(QString* error) {
    auto* radio = Find<QAbstractButton>("allPagesRadio", error);
    return radio && Click(radio, error);
}

// The value must be exactly "on" or "off", and this is checked before the control is looked up.
// Space is pressed at most three times; a two-state box reaches either state in one press.
bool DialogDriver::SetCheck(const char* name, const QString& value, QString* error) {
    if (value != QLatin1String("on") && value != QLatin1String("off")) {
        *error = QStringLiteral("'%1' takes on or off, not '%2'").arg(QLatin1String(name), value);
        return false;
    }
    auto* box = Find<QCheckBox>(name, error);
    if (!box || !Usable(box, error)) return false;
    const Qt::CheckState wanted = value == QLatin1String("on") ? Qt::Checked : Qt::Unchecked;
    Focus(box);
    // A tri-state box may pass through "partially checked" on its way.
    for (int presses = 0; box->checkState() != wanted && presses < 3; ++presses) SendKey(box, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    if (box->checkState() != wanted) {
        *error = QStringLiteral("'%1' did not turn %2").arg(QLatin1String(name), value);
        return false;
    }
    return true;
}

bool DialogDriver::Package(const QString& value, QString* error) {
    return SetCheck("includeFilePackageCheck", value, error);
}

// The control is looked up before the number is judged, so a missing control is reported ahead of
// a bad value. For example, 36 points into a box with suffix "in" shows as 0.5, typed as "0.50"
// with two decimals. In a locale with a decimal comma it is typed as "0,50", which TypeText sends
// as Key_Comma.
bool DialogDriver::SetLength(const char* name, const QString& points, QString* error) {
    bool ok = false;
    const double value = points.toDouble(&ok);
    auto* spin = Find<QDoubleSpinBox>(name, error);
    if (!spin) return false;
    if (!ok || value < 0) {
        *error = QStringLiteral("'%1' takes a length in points, not '%2'").arg(QLatin1String(name), points);
        return false;
    }
    if (!Usable(spin, error)) return false;
    const double shown = value / PointsPerShownUnit(spin->suffix());
    // Typed as the dialog's language writes numbers, so the box reads it as a person's input.
    QLocale written = spin->locale();
    written.setNumberOptions(QLocale::OmitGroupSeparator);
    Focus(spin);
    SendKey(spin, Qt::Key_A, Qt::ControlModifier);
    SendKey(spin, Qt::Key_Delete);
    TypeText(spin, written.toString(shown, 'f', spin->decimals()));
    // Leaving the box takes the value (Return would also press the dialog's default button).
    SendKey(spin, Qt::Key_Tab);
    return true;
}

// The toggle is clicked only while the section is shown and its content hidden, so repeated calls
// never collapse it again. A failed click is ignored.
void DialogDriver::OpenOptions() {
    QWidget* section = dialog_->findChild<QWidget*>(QStringLiteral("optionsSection"));
    QWidget* content = dialog_->findChild<QWidget*>(QStringLiteral("pdfSettingsAdjustments"));
    auto* toggle = section ? section->findChild<QAbstractButton*>(QStringLiteral("collapsibleButton")) : nullptr;
    QString ignored;
    if (toggle && content && section->isVisible() && !content->isVisible()) Click(toggle, &ignored);
}

QString DialogDriver::OptionNames() {
    QStringList names;
    for (const AdjustmentOption& o : kAdjustments) names << QLatin1String(o.name);
    return names.join(QStringLiteral(", "));
}

// The string is split at the first '='. For example, "bleed-amount=9" calls SetLength on
// bleedAmountSpin with "9", and "weight=0.5" picks the combo entry "0.5 pt". An unknown name or a
// name without '=' falls through to the usage error.
bool DialogDriver::Option(const QString& assignment, QString* error) {
    const int equals = assignment.indexOf(QLatin1Char('='));
    const QString name = assignment.left(equals);
    const QString value = equals < 0 ? QString() : assignment.mid(equals + 1);
    for (const AdjustmentOption& o : kAdjustments) {
        if (name != QLatin1String(o.name)) continue;
        if (equals < 0) break;
        OpenOptions();
        switch (o.kind) {
            case AdjustmentOption::kCheck: return SetCheck(o.control, value, error);
            case AdjustmentOption::kLength: return SetLength(o.control, value, error);
            case AdjustmentOption::kWeight: return ChooseIn(o.control, value + QStringLiteral(" pt"), error);
        }
    }
    *error = QStringLiteral("--option takes NAME=VALUE with NAME one of %1, not '%2'").arg(OptionNames(), assignment);
    return false;
}

void DialogDriver::SetAlt(bool held) {
    // The key goes to the focused widget, or to the dialog itself when nothing in it has focus.
    QWidget* target = dialog_->focusWidget() ? dialog_->focusWidget() : dialog_;
    QKeyEvent key(held ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Alt, held ? Qt::AltModifier : Qt::NoModifier);
    // As from the keyboard, so that the application's key state (what a dialog asks before it
    // acts on a held key) says Alt is down.
    QSpontaneKeyEvent::SetSpontaneous(&key);
    QApplication::instance()->notify(target, &key);
}

// The named OK or Cancel button is clicked first, so the dialog's own handlers run as for a
// person. Only when that button is missing is the QDialog accepted or rejected directly. A widget
// that is not a QDialog gives the error.
bool DialogDriver::Close(bool accept, QString* error) {
    if (auto* button = dialog_->findChild<QAbstractButton*>(QLatin1String(accept ? "okButton" : "cancelButton")))
        return Click(button, error);
    auto* dialog = qobject_cast<QDialog*>(dialog_);
    if (!dialog) {
        *error = QStringLiteral("no dialog is open");
        return false;
    }
    if (accept) dialog->accept();
    else dialog->reject();
    return true;
}

bool DialogDriver::Screenshot(const QString& file, QString* error) {
    // Pending events are processed first, so the grab shows the paints and layout changes left by
    // earlier key presses and clicks.
    QApplication::processEvents();
    if (!dialog_->grab().save(file, "PNG")) {
        *error = QStringLiteral("cannot write the screenshot '%1'").arg(file);
        return false;
    }
    return true;
}

}  // namespace host
