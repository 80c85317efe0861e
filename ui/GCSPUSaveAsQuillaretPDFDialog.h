#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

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
class QLineEdit;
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
    // Remove mode ends on any other key pressed in the dialog (a mnemonic's too).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CreateOptionsSection();
    void ApplyOptions();
    void FillList();
    // Shows the listed Connectors whose text holds the filter's, `wanted` (a name) selected
    // when shown, else the first; no selection signal.
    void ShowItems(const QString& wanted);
    void OnFilterChanged();
    void SelectionChanged(int index);
    void ForgetPackageChoicesOfGoneConnectors();
    // The preference group of the listed Connector; empty when it has none.
    GBuffer SettingsGroupAt(int index) const;
    void SetMode(int mode);
    // For the mnemonics of texts without a Latin letter of their own.
    void GiveEnglishTexts();
    QPushButton* OkButton() const;

    struct ListItem {
        QString text;  // as shown: the PDF settings, with the Connector's name when two read the same
        QString name;
        QString toolTip;
        QByteArray settingsGroup;
    };

    GCPTSaveAsTool* tool_;
    QComboBox* pdfSettings_;
    QLineEdit* filter_;
    std::vector<ListItem> items_;  // every Connector listed, in the list's order
    QString chosen_;               // the Connector selected last, also while the filter hides it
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
