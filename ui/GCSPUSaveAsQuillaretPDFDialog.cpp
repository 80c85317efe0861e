#include "ui/GCSPUSaveAsQuillaretPDFDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <set>

#include "connector/ConnectorServices.h"
#include "export/GCPTCoreErrors.h"
#include "export/GCPTSaveAsTool.h"
#include "export/PluginSettingsView.h"
#include "foundation/GLngString.h"
#include "foundation/GStringQt.h"
#include "foundation/GUserMessage.h"
#include "plugin/GIDCSPMessageKeys.h"
#include "prefs/GPreferences.h"
#include "ui/GCSPUConnectorList.h"
#include "ui/GCUSPDFSettingsAdjWdt.h"
#include "widgets/GQUICollapsibleFrame.h"
#include "widgets/GQUIPageRange.h"

namespace {

// What the dialog keeps in the user preference file.
const GBuffer kUIGroup("CSPluginUI");
const GBuffer kLastSelectedKey("LastSelectedPDFSetting");
const GBuffer kPackageCheckedKey("IncludeFilePackageChecked");
// Beside the name (Qt::UserRole): the Connector's preference group, as the list read it, so a
// selection or a toggle needs no second read of the registry.
constexpr int kSettingsGroupRole = Qt::UserRole + 1;

void ShowError(const QString& title, const QString& text) {
    if (GUserMessage* messages = GUserMessage::GetInstance()) messages->ShowErrorMessage(ToGString(title), ToGString(text));
}

}  // namespace

GCSPUSaveAsQuillaretPDFDialog::GCSPUSaveAsQuillaretPDFDialog(const GString& title, GCPTSaveAsTool* tool)
    : GQUIWindow(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), tool_(tool) {
    setObjectName(QStringLiteral("exportToConnectorDialog"));
    setWindowTitle(ToQString(title));

    pdfSettings_ = new QComboBox(this);
    pdfSettings_->setObjectName(QStringLiteral("pdfSettingsCombo"));
    allPages_ = new QRadioButton(tr("All"), this);
    allPages_->setObjectName(QStringLiteral("allPagesRadio"));
    rangePages_ = new QRadioButton(tr("Range:"), this);
    rangePages_->setObjectName(QStringLiteral("rangePagesRadio"));
    pageRange_ = new GQUIPageRangeEdit(this);
    pageRange_->setObjectName(QStringLiteral("pageRangeEdit"));
    pageRange_->setPlaceholderText(tr("e.g. 1-5,8,11-13"));
    pagesGroup_ = new QButtonGroup(this);
    pagesGroup_->setExclusive(true);
    pagesGroup_->addButton(allPages_, 0);
    pagesGroup_->addButton(rangePages_, 1);
    includeFilePackage_ = new QCheckBox(tr("Include File Package"), this);
    includeFilePackage_->setObjectName(QStringLiteral("includeFilePackageCheck"));
    includeFilePackage_->setToolTip(tr("Check this option to deliver an InDesign file Package."));

    auto* pdfSettingsLabel = new QLabel(tr("PDF Settings:"), this);
    auto* pagesLabel = new QLabel(tr("Pages:"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(pdfSettingsLabel, 0, 0);
    grid->addWidget(pdfSettings_, 0, 1, 1, 2);
    grid->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    grid->addWidget(pagesLabel, 2, 0);
    grid->addWidget(allPages_, 2, 1);
    grid->addWidget(rangePages_, 3, 1);
    grid->addWidget(pageRange_, 3, 2);
    grid->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);
    grid->addWidget(includeFilePackage_, 5, 0, 1, 4);
    grid->addWidget(CreateOptionsSection(), 6, 0, 1, 4);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLabel"));
    status_->setAlignment(Qt::AlignCenter);
    auto* altHint = new QLabel(tr("Hold down the \"Alt\" key to remove a Connector from the list."), this);
    altHint->setObjectName(QStringLiteral("altHintLabel"));
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName(QStringLiteral("buttonBox"));
    OkButton()->setObjectName(QStringLiteral("okButton"));
    buttons_->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(altHint);
    buttonRow->addSpacing(20);
    buttonRow->addWidget(buttons_);
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(status_);
    layout->addLayout(buttonRow);
    layout->addStretch();
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    ApplyOptions();
    FillList();

    connect(pagesGroup_, &QButtonGroup::idClicked, this,
            &GCSPUSaveAsQuillaretPDFDialog::OnRadioGroupClicked);
    connect(buttons_, &QDialogButtonBox::accepted, this, &GCSPUSaveAsQuillaretPDFDialog::OkOrRemoveClicked);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pdfSettings_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GCSPUSaveAsQuillaretPDFDialog::OnPDFSettingsSelectionChanged);
    connect(includeFilePackage_, &QCheckBox::toggled, this, &GCSPUSaveAsQuillaretPDFDialog::OnIncludeFilePackageToggled);
    // A changed range drops the unfinished-range message; "No PDF Settings found" (OK disabled) stays.
    connect(pageRange_, &QLineEdit::textChanged, this, [this] {
        if (OkButton()->isEnabled()) status_->clear();
    });
    connect(this, &QDialog::accepted, this, &GCSPUSaveAsQuillaretPDFDialog::OnExit);
    connect(this, &QDialog::rejected, this, &GCSPUSaveAsQuillaretPDFDialog::OnExit);

    allPages_->setChecked(true);
    pageRange_->setEnabled(false);
}

QWidget* GCSPUSaveAsQuillaretPDFDialog::CreateOptionsSection() {
    options_ = new GQUICollapsibleFrame(tr("Options"), tr("Options"), this);
    options_->setObjectName(QStringLiteral("optionsSection"));
    auto* line = new QFrame(options_);
    line->setObjectName(QStringLiteral("optionsHeaderLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    options_->AddHeaderWidget(line);
    auto* container = new QWidget;
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(15, 0, 0, 0);
    adjustments_ = new GCUSPDFSettingsAdjWdt;
    adjustments_->setObjectName(QStringLiteral("pdfSettingsAdjustments"));
    containerLayout->addWidget(adjustments_);
    options_->SetContentWidget(container);
    return options_;
}

void GCSPUSaveAsQuillaretPDFDialog::ApplyOptions() {
    const ExportDialogOptions* options = tool_ ? tool_->GetOptions() : nullptr;
    const auto on = [options](int key) { return options ? options->Get(key) : ExportDialogOptions().Get(key); };
    adjustments_->ShowSlugArea(on(ExportDialogOptions::kShowSlugArea));
    adjustments_->ShowPrintSpreads(on(ExportDialogOptions::kShowPrintSpreads));
    adjustments_->ShowBleedMark(on(ExportDialogOptions::kShowBleedMark));
    adjustments_->ShowMarkWeight(on(ExportDialogOptions::kShowMarkWeight));
    includeFilePackage_->setVisible(on(ExportDialogOptions::kShowFilePackage));
    const bool pages = on(ExportDialogOptions::kEnablePageRange);
    allPages_->setEnabled(pages);
    rangePages_->setEnabled(pages);
    pageRange_->setEnabled(pages);
}

QPushButton* GCSPUSaveAsQuillaretPDFDialog::OkButton() const { return buttons_->button(QDialogButtonBox::Ok); }

void GCSPUSaveAsQuillaretPDFDialog::FillList() {
    QStringList missing;
    {
        const QSignalBlocker blocker(pdfSettings_);
        pdfSettings_->clear();
        std::vector<GCSPUConnectorList::Offered> offered;
        GCPTCoreErrors::ShowIfThrows([&] {
            offered = GCSPUConnectorList::Read();
            return true;
        });
        for (const GCSPUConnectorList::Offered& c : offered) {
            if (c.hasPdfSettings) {
                pdfSettings_->addItem(ToQString(c.pdfSettings), ToQString(c.name));
                pdfSettings_->setItemData(pdfSettings_->count() - 1, QByteArray::fromStdString(c.settingsGroup.Bytes()),
                                          kSettingsGroupRole);
            } else {
                missing << ToQString(c.name);
            }
        }
        if (!missing.isEmpty())
            ShowError(tr("Export as Quillaret PDF Error"),
                      tr("PDF settings are missing for ") + missing.join(QStringLiteral(", ")) +
                          tr(". Launch the Connector manually and try again."));
    }
    if (pdfSettings_->count() == 0) {
        status_->setText(tr("No PDF Settings found"));
        OkButton()->setEnabled(false);
    } else {
        status_->clear();
        OkButton()->setEnabled(true);
        const QSignalBlocker blocker(pdfSettings_);
        pdfSettings_->model()->sort(0, Qt::AscendingOrder);
        GString lastName;
        GCPTCoreErrors::ShowIfThrows([&] {
            lastName = GPreferences::Get(kUserModule, kUIGroup, kLastSelectedKey);
            return true;
        });
        const QString last = ToQString(lastName);
        const int index = pdfSettings_->findData(last);
        pdfSettings_->setCurrentIndex(index < 0 ? 0 : index);
    }
    OnPDFSettingsSelectionChanged(pdfSettings_->currentIndex());
}

GBuffer GCSPUSaveAsQuillaretPDFDialog::SettingsGroupAt(int index) const {
    return GBuffer(pdfSettings_->itemData(index, kSettingsGroupRole).toByteArray().toStdString());
}

void GCSPUSaveAsQuillaretPDFDialog::OnPDFSettingsSelectionChanged(int inIndex) {
    // A slot must not let the core's exceptions into the event loop: the host would go with them.
    GCPTCoreErrors::ShowIfThrows([&] {
        SelectionChanged(inIndex);
        return true;
    });
}

void GCSPUSaveAsQuillaretPDFDialog::SelectionChanged(int inIndex) {
    const QSignalBlocker blocker(includeFilePackage_);
    if (inIndex < 0) {
        options_->hide();
        GPreferences::Set(kUserModule, kUIGroup, kLastSelectedKey, GString());
        includeFilePackage_->hide();
        includeFilePackage_->setChecked(false);
        return;
    }
    const GString name = ToGString(pdfSettings_->itemData(inIndex).toString());
    GPreferences::Set(kUserModule, kUIGroup, kLastSelectedKey, name);
    if (!tool_) return;
    // Without its settings the Connector is still listed; OK then tells why it can't export.
    GCPTCoreErrors::RunOrShow(
        [&] { return GLngString(GIDCSPMessageKeys::kUnableToRetrievePDFSetting).AddString(name).GetReadableString(); },
        [&] {
            tool_->SelectConnector(name);
            return true;
        });
    const PluginSettingsView* view = tool_->GetPluginSettingsView();
    const bool userSettings = view && view->GetUserSettings();
    if (userSettings) {
        options_->show();
        adjustments_->LoadFrom(*view);
    } else {
        options_->hide();
    }
    const ExportDialogOptions* options = tool_->GetOptions();
    if (!options || !options->Get(ExportDialogOptions::kShowFilePackage)) return;
    const bool packageDefault = view && view->GetIncludeFilePackage();
    if (!userSettings) {
        includeFilePackage_->hide();
        includeFilePackage_->setChecked(packageDefault);
        return;
    }
    includeFilePackage_->show();
    const GBuffer group = SettingsGroupAt(inIndex);
    if (group.IsEmpty()) {  // nowhere to remember a choice: the Connector's default
        includeFilePackage_->setChecked(packageDefault);
    } else if (GPreferences::Has(kUserModule, group, kPackageCheckedKey)) {
        includeFilePackage_->setChecked(GPreferences::Get(kUserModule, group, kPackageCheckedKey) == u"true");
    } else {
        includeFilePackage_->setChecked(packageDefault);
        GPreferences::Set(kUserModule, group, kPackageCheckedKey, packageDefault);
    }
}

void GCSPUSaveAsQuillaretPDFDialog::OnIncludeFilePackageToggled(bool inState) {
    const int index = pdfSettings_->currentIndex();
    if (index < 0) return;
    const GBuffer group = SettingsGroupAt(index);
    GCPTCoreErrors::ShowIfThrows([&] {
        if (!group.IsEmpty()) GPreferences::Set(kUserModule, group, kPackageCheckedKey, inState);
        return true;
    });
}

void GCSPUSaveAsQuillaretPDFDialog::OnRadioGroupClicked(int inButtonId) { pageRange_->setEnabled(inButtonId == 1); }

void GCSPUSaveAsQuillaretPDFDialog::OkOrRemoveClicked() {
    if (mode_ == kRemoveMode) {
        const int index = pdfSettings_->currentIndex();
        if (index < 0) return;
        const GString name = ToGString(pdfSettings_->itemData(index).toString());
        bool removed = false;
        const bool answered = GCPTCoreErrors::ShowIfThrows([&] {
            removed = ConnectorServices::RemoveConnectorFromPlugin(name);
            return true;
        });
        if (!answered) return;
        if (removed)
            FillList();
        else
            ShowError(tr("Export as Quillaret PDF error"), tr("Unable to remove selected PDF setting."));
        return;
    }
    // The host would read "3-" as running to the last page: ask rather than guess.
    if (rangePages_->isChecked() && pageRange_->IsUnfinished()) {
        status_->setText(tr("The page range \"%1\" is unfinished: end it with a page number.").arg(pageRange_->text()));
        pageRange_->setFocus();
        return;
    }
    accept();
    if (!tool_) return;
    if (rangePages_->isChecked()) tool_->SetPageRange(ToGString(pageRange_->text()));
    if (PluginSettingsView* view = tool_->GetPluginSettingsView()) {
        if (view->GetUserSettings()) adjustments_->WriteTo(*view);
        view->SetIncludeFilePackage(includeFilePackage_->isChecked());
    }
    tool_->Execute();
}

void GCSPUSaveAsQuillaretPDFDialog::OnExit() {
    GCPTCoreErrors::ShowIfThrows([this] {
        ForgetPackageChoicesOfGoneConnectors();
        return true;
    });
}

void GCSPUSaveAsQuillaretPDFDialog::ForgetPackageChoicesOfGoneConnectors() {
    std::set<GBuffer> offered;
    for (const GCSPUConnectorList::Offered& c : GCSPUConnectorList::Read()) offered.insert(c.settingsGroup);
    GTable<GBuffer> groups;
    GPreferences::GetGroupNames(kUserModule, groups);
    for (const GBuffer& group : groups)
        if (GPreferences::Has(kUserModule, group, kPackageCheckedKey) && !offered.count(group))
            GPreferences::Remove(kUserModule, group);
}

void GCSPUSaveAsQuillaretPDFDialog::SetMode(int mode) {
    mode_ = mode;
    OkButton()->setText(mode == kRemoveMode ? tr("Remove") : tr("OK"));
}

void GCSPUSaveAsQuillaretPDFDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Alt)
        SetMode(kRemoveMode);
    else
        GQUIWindow::keyPressEvent(event);
    setFocus();
}

void GCSPUSaveAsQuillaretPDFDialog::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Alt)
        SetMode(kNormalMode);
    else
        GQUIWindow::keyReleaseEvent(event);
}
