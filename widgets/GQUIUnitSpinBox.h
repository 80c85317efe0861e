#pragma once

#include <QDoubleSpinBox>

// A spin box for a length: it holds points and shows and takes them in a unit, by default the
// stored unit of the user preferences (GQUIUnitPrefs) at construction. A value set in points is kept exactly; only
// what the user types or steps is converted back from the shown unit.
class GQUIUnitSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    // Lengths from 0 to 6480 pt (90 in).
    explicit GQUIUnitSpinBox(QWidget* parent = nullptr);

    double GetPoints() const { return points_; }
    // Clamped to the range; emits PointsChanged when the value changes.
    void SetPoints(double points);
    void SetPointsRange(double minimum, double maximum);

    // The unit shown (a GUnitCode); the held points stay as they are.
    void SetUnitCode(int code);
    int GetUnitCode() const { return unit_; }

signals:
    void PointsChanged(double points);

private:
    void ShowPoints();
    void OnShownValueChanged(double shown);

    int unit_;
    double points_ = 0;
    double minPoints_ = 0;
    double maxPoints_ = 6480;
    bool showing_ = false;  // while the shown value follows the held points
};
