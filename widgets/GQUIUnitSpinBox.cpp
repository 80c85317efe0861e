/*
 * Keeps a length in points and shows it converted to one unit. Every change to the display goes
 * through ShowPoints, which sets showing_, so valueChanged signals caused by setting decimals,
 * range or value are ignored. Only a value the user commits is converted back, clamped, and
 * reported through PointsChanged.
 */
#include "widgets/GQUIUnitSpinBox.h"

#include <algorithm>

#include "foundation/GUnitSupport.h"
#include "widgets/GQUIUnitPrefs.h"

GQUIUnitSpinBox::GQUIUnitSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent), unit_(GQUIUnitPrefs::StoredUnitCode()) {
    // With keyboard tracking off, valueChanged fires only when typing ends, not at each keystroke.
    setKeyboardTracking(false);
    setAccelerated(true);
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &GQUIUnitSpinBox::OnShownValueChanged);
    ShowPoints();
}

void GQUIUnitSpinBox::SetPoints(double points) {
    points = std::clamp(points, minPoints_, maxPoints_);
    // A value equal to the held one emits nothing, so a repeated set does not signal.
    if (points == points_) return;
    points_ = points;
    ShowPoints();
    emit PointsChanged(points_);
}

void GQUIUnitSpinBox::SetPointsRange(double minimum, double maximum) {
    minPoints_ = minimum;
    // A maximum below the minimum collapses the range to the minimum.
    maxPoints_ = std::max(minimum, maximum);
    ShowPoints();
    // ShowPoints first resets the displayed range; SetPoints then clamps the held points into the
    // new range and emits only if clamping changed them.
    SetPoints(points_);
}

void GQUIUnitSpinBox::SetUnitCode(int code) {
    unit_ = GUnitSupport::IsKnownUnitCode(code) ? code : kUnitPoints;
    ShowPoints();
}

void GQUIUnitSpinBox::ShowPoints() {
    showing_ = true;
    // Inches and centimetres need more decimals than points to show a fraction of a point;
    // the text has to fit a narrow box.
    const bool fine = unit_ == kUnitInches || unit_ == kUnitCentimeters;
    setDecimals(fine ? 3 : 2);
    setSingleStep(unit_ == kUnitPoints || unit_ == kUnitMillimeters ? 1 : (unit_ == kUnitPicas ? 0.5 : 0.1));
    setSuffix(GQUIUnitPrefs::SymbolOfCode(unit_));
    setRange(GUnitSupport::PointsToUnit(minPoints_, unit_), GUnitSupport::PointsToUnit(maxPoints_, unit_));
    // The spin box may round the displayed value to its decimals, but points_ keeps the exact
    // value.
    setValue(GUnitSupport::PointsToUnit(points_, unit_));
    showing_ = false;
}

void GQUIUnitSpinBox::OnShownValueChanged(double shown) {
    if (showing_) return;
    // The converted value is clamped again so that rounding in the shown unit cannot leave the
    // points range.
    const double points = std::clamp(GUnitSupport::UnitToPoints(shown, unit_), minPoints_, maxPoints_);
    if (points == points_) return;
    points_ = points;
    emit PointsChanged(points_);
}
