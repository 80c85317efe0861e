/*
 * A Qt dialog for choosing a Connector's PDF settings, the pages and the file package option, then
 * exporting through GCPTSaveAsTool. While Alt alone is held, the same button removes the chosen
 * Connector instead. FillList reads the Connectors into items_, renames duplicates and sorts them.
 * ShowItems puts the entries that match the filter into the combo, and SelectionChanged remembers
 * the choice in the preferences, selects the Connector in the tool and shows its options. mode_
 * switches between normal and remove mode in response to key events, an application-wide event
 * filter, focus changes and activation changes. Closing the dialog either way removes stored
 * package choices for Connectors that are no longer offered.
 */
#include "ui/GCSPUSaveAsQuillaretPDFDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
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
#include "widgets/GQUIListComboBox.h"
#include "widgets/GQUIMnemonics.h"
#include "widgets/GQUIPageRange.h"

namespace {

// What the dialog keeps in the user preference file.
const GBuffer kUIGroup("CSPluginUI");
// Holds the Connector name (the combo's Qt::UserRole data); the package key below is stored inside
// each Connector's own group instead.
const GBuffer kLastSelectedKey("LastSelectedPDFSetting");
const GBuffer kPackageCheckedKey("IncludeFilePackageChecked");
// Beside the name (Qt::UserRole): the Connector's preference group, as the list read it, so a
// selection or a toggle needs no second read of the registry.
constexpr int kSettingsGroupRole = Qt::UserRole + 1;

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The keyboard as it is now, not as the last event said: a release in another window is
// never seen here.
bool AltAloneHeld() {
    // The keypad modifier is masked off so that it does not count as a second modifier beside Alt.
    return (QGuiApplication::queryKeyboardModifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

void ShowError(const QString& title, const QString& text) {
    // Nothing is shown when no GUserMessage instance exists.
    if (GUserMessage* messages = GUserMessage::GetInstance()) messages->ShowErrorMessage(ToGString(title), ToGString(text));
}

}  // namespace

GCSPUSaveAsQuillaretPDFDialog::GCSPUSaveAsQuillaretPDFDialog(const GString& title, GCPTSaveAsTool* tool)
    : GQUIWindow(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), tool_(tool) {
    setObjectName(QStringLiteral("exportToConnectorDialog"));
    setWindowTitle(ToQString(title));

    pdfSettings_ = new GQUIListComboBox(this);
    pdfSettings_->setObjectName(QStringLiteral("pdfSettingsCombo"));
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("pdfSettingsFilter"));
    filter_->setPlaceholderText(tr("Part of a name, in any case"));
    filter_->setClearButtonEnabled(true);
    // The filter's key presses pass through eventFilter, which sends the arrow keys on to the
    // list.
    filter_->installEventFilter(this);
    allPages_ = new QRadioButton(tr("All"), this);
    allPages_->setObjectName(QStringLiteral("allPagesRadio"));
    rangePages_ = new QRadioButton(tr("Range:"), this);
    rangePages_->setObjectName(QStringLiteral("rangePagesRadio"));
    pageRange_ = new GQUIPageRangeEdit(this);
    pageRange_->setObjectName(QStringLiteral("pageRangeEdit"));
    pageRange_->setPlaceholderText(tr("e.g. 1-5,8,11-13"));
    pagesGroup_ = new QButtonGroup(this);
    pagesGroup_->setExclusive(true);
    // The ids 0 and 1 are what OnRadioGroupClicked tests, and 1 means a range.
    pagesGroup_->addButton(allPages_, 0);
    pagesGroup_->addButton(rangePages_, 1);
    includeFilePackage_ = new QCheckBox(tr("Include File Package"), this);
    includeFilePackage_->setObjectName(QStringLiteral("includeFilePackageCheck"));
    includeFilePackage_->setToolTip(tr("Check this option to deliver an InDesign file Package."));

    auto* pdfSettingsLabel = new QLabel(tr("PDF Settings:"), this);
    auto* filterLabel = new QLabel(tr("Filter:"), this);
    filterLabel->setObjectName(QStringLiteral("filterLabel"));
    auto* pagesLabel = new QLabel(tr("Pages:"), this);
    pagesLabel->setObjectName(QStringLiteral("pagesLabel"));
    pdfSettingsLabel->setObjectName(QStringLiteral("pdfSettingsLabel"));
    pdfSettingsLabel->setBuddy(pdfSettings_);
    filterLabel->setBuddy(filter_);
    pagesLabel->setBuddy(allPages_);
    auto* grid = new QGridLayout;
    grid->addWidget(pdfSettingsLabel, 0, 0);
    grid->addWidget(pdfSettings_, 0, 1, 1, 2);
    // The filter's row holds the 10-pixel space below the list.
    grid->addWidget(filterLabel, 1, 0);
    grid->addWidget(filter_, 1, 1, 1, 2);
    grid->setRowMinimumHeight(1, 10);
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
    // Room for both of its names, so holding Alt moves nothing.
    OkButton()->setText(tr("Remove"));
    const int removeWidth = OkButton()->sizeHint().width();
    OkButton()->setText(tr("OK"));
    OkButton()->setMinimumWidth(std::max(removeWidth, OkButton()->sizeHint().width()));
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
    // The dialog follows its layout's size, so showing or hiding the options section resizes it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // ApplyOptions runs first because FillList ends in the selection handler, which may then hide
    // or show the options and the package box for the chosen Connector.
    ApplyOptions();
    FillList();

    // These connections come after FillList, which is why FillList calls the selection handler
    // itself.
    connect(pagesGroup_, &QButtonGroup::idClicked, this,
            &GCSPUSaveAsQuillaretPDFDialog::OnRadioGroupClicked);
    connect(buttons_, &QDialogButtonBox::accepted, this, &GCSPUSaveAsQuillaretPDFDialog::OkOrRemoveClicked);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pdfSettings_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GCSPUSaveAsQuillaretPDFDialog::OnPDFSettingsSelectionChanged);
    connect(filter_, &QLineEdit::textChanged, this, &GCSPUSaveAsQuillaretPDFDialog::OnFilterChanged);
    connect(includeFilePackage_, &QCheckBox::toggled, this, &GCSPUSaveAsQuillaretPDFDialog::OnIncludeFilePackageToggled);
    // A changed range drops the unfinished-range message; "No PDF Settings found" (OK disabled) stays.
    connect(pageRange_, &QLineEdit::textChanged, this, [this] {
        if (OkButton()->isEnabled()) status_->clear();
    });
    // OnExit runs for both OK and Cancel.
    connect(this, &QDialog::accepted, this, &GCSPUSaveAsQuillaretPDFDialog::OnExit);
    connect(this, &QDialog::rejected, this, &GCSPUSaveAsQuillaretPDFDialog::OnExit);

    // Checking the button in code emits no idClicked, so the range edit is disabled by hand. This
    // overrides the enabling done in ApplyOptions.
    allPages_->setChecked(true);
    pageRange_->setEnabled(false);

    GiveEnglishTexts();
    // The application-wide filter lets eventFilter see keys sent to any widget. Focus moving to
    // another window, or to nothing, ends remove mode.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || now->window() != this) SetMode(kNormalMode);
    });
}

QWidget* GCSPUSaveAsQuillaretPDFDialog::CreateOptionsSection() {
    // The adjustments widget sits in a container indented 15 pixels, inside the collapsible
    // section.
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
    // Without a tool or tool options, a default-constructed ExportDialogOptions supplies every
    // flag.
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
        // Blocking signals stops the selection handler from firing on each clear or add. It is
        // called once at the end instead.
        const QSignalBlocker blocker(pdfSettings_);
        pdfSettings_->clear();
        std::vector<GCSPUConnectorList::Offered> offered;
        // If the read throws, the error is shown and offered stays empty, which leads to "No PDF
        // Settings found".
        GCPTCoreErrors::ShowIfThrows([&] {
            offered = GCSPUConnectorList::Read();
            return true;
        });
        items_.clear();
        // Counts the items by display text. For example, Connectors A and B that both show "Print"
        // become "Print (A)" and "Print (B)".
        std::map<QString, int> readers;  // how many items read the same
        for (const GCSPUConnectorList::Offered& c : offered) {
            if (c.hasPdfSettings) {
                ListItem item{ToQString(c.pdfSettings), ToQString(c.name), QString(),
                              QByteArray::fromStdString(c.settingsGroup.Bytes())};
                ++readers[item.text];
                items_.push_back(std::move(item));
            } else {
                missing << ToQString(c.name);
            }
        }
        for (ListItem& item : items_) {
            // The counts are taken before any renaming, so every item that shares a text is
            // renamed, the first one included.
            if (readers[item.text] > 1) item.text = tr("%1 (%2)").arg(item.text, item.name);
            item.toolTip = item.text + QLatin1Char('\n') + tr("Connector: %1").arg(item.name);
        }
        // As the list's model sorts: by text, case-sensitive, equal texts in the registry's order.
        std::stable_sort(items_.begin(), items_.end(),
                         [](const ListItem& a, const ListItem& b) { return a.text.compare(b.text) < 0; });
        // The Connectors without settings are reported in one message, with their names joined by
        // ", ".
        if (!missing.isEmpty())
            ShowError(tr("Export as Quillaret PDF Error"),
                      tr("PDF settings are missing for ") + missing.join(QStringLiteral(", ")) +
                          tr(". Launch the Connector manually and try again."));
    }
    // With no items, OK stays disabled and the handler call below gets -1, which hides the options
    // and the package box.
    if (items_.empty()) {
        status_->setText(tr("No PDF Settings found"));
        OkButton()->setEnabled(false);
    } else {
        status_->clear();
        OkButton()->setEnabled(true);
        GString lastName;
        GCPTCoreErrors::ShowIfThrows([&] {
            // If reading the preference fails, lastName stays empty and ShowItems falls back to
            // the first row.
            lastName = GPreferences::Get(kUserModule, kUIGroup, kLastSelectedKey);
            return true;
        });
        ShowItems(ToQString(lastName));
        // The filter text outlives a refill, for example after Remove. It is cleared with its
        // signals blocked so that OnFilterChanged does not run a second ShowItems.
        if (pdfSettings_->count() == 0) {  // all filtered out: show every item again
            const QSignalBlocker blocker(filter_);
            filter_->clear();
            ShowItems(ToQString(lastName));
        }
    }
    OnPDFSettingsSelectionChanged(pdfSettings_->currentIndex());
}

// Rebuilds the combo from items_, keeping only the texts that contain the trimmed filter in any
// case. Each row carries the Connector name, its group and its tooltip. It selects the row whose
// name equals wanted, otherwise row 0, or -1 when the combo is empty.
void GCSPUSaveAsQuillaretPDFDialog::ShowItems(const QString& wanted) {
    const QSignalBlocker blocker(pdfSettings_);
    pdfSettings_->clear();
    const QString filter = filter_->text().trimmed();
    for (const ListItem& item : items_) {
        if (!filter.isEmpty() && !item.text.contains(filter, Qt::CaseInsensitive)) continue;
        const int row = pdfSettings_->count();
        pdfSettings_->addItem(item.text, item.name);
        pdfSettings_->setItemData(row, item.settingsGroup, kSettingsGroupRole);
        pdfSettings_->setItemData(row, item.toolTip, Qt::ToolTipRole);
    }
    const int index = pdfSettings_->findData(wanted);
    pdfSettings_->setCurrentIndex(index < 0 && pdfSettings_->count() > 0 ? 0 : index);
}

void GCSPUSaveAsQuillaretPDFDialog::OnFilterChanged() {
    // With no items, the "No PDF Settings found" state stays as FillList left it.
    if (items_.empty()) return;
    // Passing chosen_ keeps the current Connector selected while it still matches the filter.
    ShowItems(chosen_);
    if (pdfSettings_->count() == 0) {
        // The Connector chosen before stays chosen; there is just nothing to show or confirm.
        status_->setText(tr("No PDF settings match \"%1\".").arg(filter_->text().trimmed()));
        OkButton()->setEnabled(false);
        return;
    }
    status_->clear();
    OkButton()->setEnabled(true);
    // The handler runs only when the selection moved to another Connector, for example when the
    // chosen one was filtered out and the first match took its place. ShowItems blocks signals, so
    // the call has to be made here.
    if (pdfSettings_->currentData().toString() != chosen_) OnPDFSettingsSelectionChanged(pdfSettings_->currentIndex());
}

GBuffer GCSPUSaveAsQuillaretPDFDialog::SettingsGroupAt(int index) const {
    // A row with no group, or an invalid index, gives an empty buffer.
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
    // Blocking stops the checks set below from being written back as user choices through
    // OnIncludeFilePackageToggled; only the first-visit branch stores a value, and it does so on
    // purpose.
    const QSignalBlocker blocker(includeFilePackage_);
    // chosen_ is the Connector name, or empty with nothing selected, and it is what
    // OnFilterChanged compares against.
    chosen_ = inIndex < 0 ? QString() : pdfSettings_->itemData(inIndex).toString();
    if (inIndex < 0) {
        options_->hide();
        // An empty stored name matches no row at the next refill, so the first row is chosen.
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
    // The options section and its adjustments appear only when the view has user settings, and
    // they are loaded from that view.
    if (userSettings) {
        options_->show();
        adjustments_->LoadFrom(*view);
    } else {
        options_->hide();
    }
    const ExportDialogOptions* options = tool_->GetOptions();
    // When the tool's options do not show the package box, it keeps the state ApplyOptions gave
    // it.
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

// Saves the user's toggle in the current Connector's group; a row without a group stores nothing.
void GCSPUSaveAsQuillaretPDFDialog::OnIncludeFilePackageToggled(bool inState) {
    const int index = pdfSettings_->currentIndex();
    if (index < 0) return;
    const GBuffer group = SettingsGroupAt(index);
    GCPTCoreErrors::ShowIfThrows([&] {
        if (!group.IsEmpty()) GPreferences::Set(kUserModule, group, kPackageCheckedKey, inState);
        return true;
    });
}

void GCSPUSaveAsQuillaretPDFDialog::OnRadioGroupClicked(int inButtonId) {
    pageRange_->setEnabled(inButtonId == 1);
    // "Range:" chosen by its key is followed by typing the range.
    if (inButtonId == 1) pageRange_->setFocus();
}

void GCSPUSaveAsQuillaretPDFDialog::OkOrRemoveClicked() {
    if (mode_ == kRemoveMode && !AltAloneHeld()) {
        // The button said "Remove" but the key is no longer held: neither remove nor export.
        SetMode(kNormalMode);
        return;
    }
    if (mode_ == kRemoveMode) {
        const int index = pdfSettings_->currentIndex();
        // With no current row there is nothing to remove.
        if (index < 0) return;
        const GString name = ToGString(pdfSettings_->itemData(index).toString());
        bool removed = false;
        const bool answered = GCPTCoreErrors::ShowIfThrows([&] {
            removed = ConnectorServices::RemoveConnectorFromPlugin(name);
            return true;
        });
        // When the removal threw, the error has already been shown and the list is left as it is.
        if (!answered) return;
        // The refill rereads the registry, so the removed Connector disappears and the selection
        // falls back to the remembered name or the first row.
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
    // accept() emits accepted at once, so OnExit has already run and the dialog is closed before
    // the export starts.
    accept();
    if (!tool_) return;
    // A range is passed only when Range is chosen; otherwise the tool keeps whatever page setting
    // it has.
    if (rangePages_->isChecked()) tool_->SetPageRange(ToGString(pageRange_->text()));
    if (PluginSettingsView* view = tool_->GetPluginSettingsView()) {
        // The adjustments are written back only in the case where they were shown and loaded.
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

// Every group that holds the package key but belongs to no offered Connector is removed as a whole
// group, not only the key.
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
    // The button text changes only on a real change of mode.
    if (mode == mode_) return;
    mode_ = mode;
    OkButton()->setText(mode == kRemoveMode ? tr("Remove") : tr("OK"));
}

void GCSPUSaveAsQuillaretPDFDialog::keyPressEvent(QKeyEvent* event) {
    // others holds any modifiers besides Alt and the keypad. For example, pressing Ctrl and then
    // Alt leaves the dialog in normal mode.
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier);
    if (event->key() == Qt::Key_Alt) {
        SetMode(others ? kNormalMode : kRemoveMode);
    } else if (mode_ == kRemoveMode && IsEnterKey(event->key())) {
        // The dialog's own Enter handling ignores Enter with Alt.
        if (OkButton()->isEnabled()) OkButton()->click();
    } else {
        GQUIWindow::keyPressEvent(event);
    }
    // Typing into the filter goes on there.
    if (focusWidget() != filter_) setFocus();
}

void GCSPUSaveAsQuillaretPDFDialog::keyReleaseEvent(QKeyEvent* event) {
    // Releasing Alt always returns the dialog to normal mode.
    if (event->key() == Qt::Key_Alt)
        SetMode(kNormalMode);
    else
        GQUIWindow::keyReleaseEvent(event);
}

bool GCSPUSaveAsQuillaretPDFDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        // The arrows move through the list while the filter keeps the keyboard.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // Returning true stops the line edit from handling the key as well.
            QApplication::sendEvent(pdfSettings_, event);
            return true;
        }
    }
    // In remove mode, any other key pressed in this window ends it, including on ShortcutOverride,
    // which arrives before shortcuts. Alt and Enter are exempt, so Enter can still confirm Remove.
    // The event then continues to the base filter.
    if (mode_ == kRemoveMode && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (widget && widget->window() == this && key != Qt::Key_Alt && !IsEnterKey(key)) SetMode(kNormalMode);
    }
    return GQUIWindow::eventFilter(watched, event);
}

void GCSPUSaveAsQuillaretPDFDialog::GiveEnglishTexts() {
    // Pairs each object name set in the constructor with its untranslated text, and skips any name
    // findChild does not find.
    const std::pair<const char*, const char*> texts[] = {
        {"pdfSettingsLabel", "PDF Settings:"}, {"filterLabel", "Filter:"}, {"pagesLabel", "Pages:"},
        {"allPagesRadio", "All"}, {"rangePagesRadio", "Range:"}, {"includeFilePackageCheck", "Include File Package"},
        {GQUICollapsibleFrame::kButtonName, "Options"}, {"cancelButton", "Cancel"}};
    for (const auto& [name, english] : texts)
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name))) GQUIMnemonics::SetEnglishText(w, english);
}

void GCSPUSaveAsQuillaretPDFDialog::showEvent(QShowEvent* event) {
    // Given when shown, after the button box has taken its texts in the current language.
    // Enter is OK's key, and OK turns into Remove: it gets none.
    GQUIMnemonics::Assign(this, {OkButton()});
    GQUIWindow::showEvent(event);
}

void GCSPUSaveAsQuillaretPDFDialog::changeEvent(QEvent* event) {
    // Losing activation ends remove mode, because an Alt release in another window never reaches
    // this dialog.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) SetMode(kNormalMode);
    // A translation installed while the dialog is up gives the button box its texts anew, after
    // this dialog hears of it.
    if (event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(this, [this] { GQUIMnemonics::Assign(this, {OkButton()}); }, Qt::QueuedConnection);
    GQUIWindow::changeEvent(event);
}
