#pragma once

#include <QWidget>

#include <array>

class GQUIUnitSpinBox;
class PluginSettingsView;
class QCheckBox;
class QComboBox;
class QLabel;

// The PDF settings adjustments of the dialog's "Options" section: bleed, printer's marks with
// their weight and offset, slug area and spreads. Loaded from and written to the plug-in
// settings of the chosen Connector.
class GCUSPDFSettingsAdjWdt : public QWidget {
    Q_OBJECT
public:
    explicit GCUSPDFSettingsAdjWdt(QWidget* parent = nullptr);

    // Shows the view's settings; emits no DataChanged().
    void LoadFrom(const PluginSettingsView& view);
    // Writes the shown settings into the view. UserSettings and IncludeFilePackage are not
    // touched.
    void WriteTo(PluginSettingsView& view) const;

    // Each shows the control when `show` is true and hides it otherwise.
    void ShowSlugArea(bool show);
    void ShowPrintSpreads(bool show);
    void ShowBleedMark(bool show);
    void ShowMarkWeight(bool show);

signals:
    void DataChanged();

public slots:
    void OnBleedValueChecked(int state);
    void OnUseDocSettingsChecked(int state);
    void OnPrinterMarksChecked(int state);
    void OnPrinterMarkItemChecked(int state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLayout* CreateMarksRows();
    // The five single marks.
    std::array<QCheckBox*, 5> Marks() const;
    // Checked when every shown mark is, unchecked when none is, else partially checked.
    Qt::CheckState MarksState() const;
    // "All Printer's Marks" set to MarksState(), without a signal.
    void SyncAllMarks();
    void ApplyMarkItemRule(int state);
    void ApplyEnablingRules();

    QCheckBox* bleed_;
    GQUIUnitSpinBox* bleedAmount_;
    QCheckBox* useDocBleed_;
    QCheckBox* slugArea_;
    QCheckBox* printSpreads_;
    QCheckBox* allMarks_;
    QLabel* weightLabel_;
    QComboBox* weight_;
    GQUIUnitSpinBox* offset_;
    QCheckBox* colorBars_;
    QCheckBox* pageInfo_;
    QCheckBox* crop_;
    QCheckBox* bleedMark_;
    QCheckBox* registration_;
};
