#pragma once

#include "foundation/GBuffer.h"
#include "foundation/GString.h"
#include "widgets/GQUIWindow.h"

class GCPTSaveAsTool;
class GCUSPDFSettingsAdjWdt;
class GQUICollapsibleFrame;
class GQUIPageRangeEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;

// The Export to Connector dialog: the Connectors offered (by their PDF settings), the page
// range, the PDF settings adjustments in a collapsible "Options" section and "Include File
// Package". OK starts the export through the tool; with Alt held it becomes "Remove" and
// takes the selected Connector off the plug-in's list. The last choice and the package
// choice per Connector are kept in the user preference file.
class GCSPUSaveAsQuillaretPDFDialog : public GQUIWindow {
    Q_OBJECT
public:
    enum Mode : int { kNormalMode = 0, kRemoveMode = 1 };

    // The tool (not owned) gives the options and takes the choices.
    GCSPUSaveAsQuillaretPDFDialog(const GString& title, GCPTSaveAsTool* tool);

    int GetMode() const { return mode_; }

public slots:
    void OkOrRemoveClicked();
    void OnPDFSettingsSelectionChanged(int inIndex);
    void OnRadioGroupClicked(int inButtonId);
    void OnIncludeFilePackageToggled(bool inState);
    void OnExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QWidget* CreateOptionsSection();
    void ApplyOptions();
    void FillList();
    void SelectionChanged(int index);
    void ForgetPackageChoicesOfGoneConnectors();
    // The preference group of the listed Connector; empty when it has none.
    GBuffer SettingsGroupAt(int index) const;
    void SetMode(int mode);
    QPushButton* OkButton() const;

    GCPTSaveAsTool* tool_;
    QComboBox* pdfSettings_;
    QRadioButton* allPages_;
    QRadioButton* rangePages_;
    GQUIPageRangeEdit* pageRange_;
    QButtonGroup* pagesGroup_;
    QDialogButtonBox* buttons_;
    QLabel* status_;
    int mode_ = kNormalMode;
    GQUICollapsibleFrame* options_;
    GCUSPDFSettingsAdjWdt* adjustments_;
    QCheckBox* includeFilePackage_;
};
