/*
 * Builds the widget that edits a Connector's bleed, printer's marks, mark weight and offset, slug
 * area and spreads, and keeps its controls consistent. The constructor makes the controls, lays
 * them out and wires each control's change signal to DataChanged, either directly or through a
 * slot that first applies a rule. LoadFrom fills the controls from a PluginSettingsView with their
 * signals blocked, then derives the "All Printer's Marks" state and which bleed controls are
 * enabled; WriteTo reads them back. Checking "All" sets every shown mark, and a change to a single
 * mark recomputes "All", which can then be partially checked.
 */
#include "ui/GCUSPDFSettingsAdjWdt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "export/PluginSettingsView.h"
#include "widgets/GQUIMnemonics.h"
#include "widgets/GQUIUnitSpinBox.h"

namespace {

// Several marks pass the same tooltip, so the shared text is built once in the constructor.
QCheckBox* MakeCheckBox(const QString& text, const char* name, const QString& tip, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(tip);
    return box;
}

GQUIUnitSpinBox* MakeSpinBox(const char* name, const QString& tip, QWidget* parent) {
    auto* box = new GQUIUnitSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(tip);
    // As wide as its widest value in its unit and language: a fixed width cut the unit off.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

// A partially checked box counts as checked; this matters only for the tristate "All Printer's
// Marks" box in WriteTo.
bool IsChecked(const QCheckBox* box) { return box->checkState() != Qt::Unchecked; }

}  // namespace

// The signals are connected only after every control exists. ApplyEnablingRules runs last, so the
// bleed amount and Use Document Bleed start disabled while Bleed is unchecked.
GCUSPDFSettingsAdjWdt::GCUSPDFSettingsAdjWdt(QWidget* parent) : QWidget(parent) {
    const QString marksTip = tr("Select marks to be included in the final PDF.");
    const QString weightTip = tr("Enter the line weight amount for crop and bleed mark lines.");
    const QString offsetTip = tr("Marks are offset from the page by this value.");

    bleed_ = MakeCheckBox(tr("Bleed:"), "bleedCheck", tr("Check this option and enter the bleed amount."), this);
    // The amount shares the Bleed box's tooltip because the two sit on one row.
    bleedAmount_ = MakeSpinBox("bleedAmountSpin", bleed_->toolTip(), this);
    useDocBleed_ = MakeCheckBox(tr("Use Document Bleed Settings"), "useDocumentBleedCheck",
                                tr("Check this option to use the bleed amounts defined within the original document"), this);
    slugArea_ = MakeCheckBox(tr("Include Slug Area (For Bleed)"), "slugAreaCheck",
                             tr("Check this option to include a slug area in the bleed."), this);
    printSpreads_ = MakeCheckBox(tr("Print Spreads"), "printSpreadsCheck",
                                 tr("Check this to print spreads from an InDesign document."), this);
    allMarks_ = MakeCheckBox(tr("All Printer's Marks"), "allMarksCheck", marksTip, this);
    weightLabel_ = new QLabel(tr("Weight:"), this);
    weightLabel_->setObjectName(QStringLiteral("weightLabel"));
    weightLabel_->setToolTip(weightTip);
    weight_ = new QComboBox(this);
    weight_->setObjectName(QStringLiteral("weightCombo"));
    weight_->setToolTip(weightTip);
    // Each item carries its PluginSettingsView weight constant as data. LoadFrom finds the item by
    // that data and WriteTo stores currentData, so the shown text never reaches the settings.
    weight_->addItem(tr("0.125 pt"), PluginSettingsView::kMarkWeight0125);
    weight_->addItem(tr("0.25 pt"), PluginSettingsView::kMarkWeight025);
    weight_->addItem(tr("0.50 pt"), PluginSettingsView::kMarkWeight050);
    offset_ = MakeSpinBox("offsetSpin", offsetTip, this);
    colorBars_ = MakeCheckBox(tr("Color Bars"), "colorBarsCheck", marksTip, this);
    pageInfo_ = MakeCheckBox(tr("Page Information"), "pageInfoCheck", marksTip, this);
    crop_ = MakeCheckBox(tr("Crop"), "cropCheck", marksTip, this);
    bleedMark_ = MakeCheckBox(tr("Bleed"), "bleedMarkCheck", marksTip, this);
    registration_ = MakeCheckBox(tr("Registration"), "registrationCheck", marksTip, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addLayout(CreateMarksRows());
    auto* bleedRow = new QHBoxLayout;
    bleedRow->addWidget(bleed_);
    bleedRow->addWidget(bleedAmount_);
    bleedRow->addStretch();
    layout->addLayout(bleedRow);
    auto* useDocRow = new QHBoxLayout;
    useDocRow->addSpacing(30);
    useDocRow->addWidget(useDocBleed_);
    useDocRow->addStretch();
    layout->addLayout(useDocRow);
    layout->addWidget(slugArea_);
    layout->addWidget(printSpreads_);

    // For the mnemonics of texts without a Latin letter of their own.
    const std::pair<QWidget*, const char*> english[] = {
        {bleed_, "Bleed:"}, {useDocBleed_, "Use Document Bleed Settings"}, {slugArea_, "Include Slug Area (For Bleed)"},
        {printSpreads_, "Print Spreads"}, {allMarks_, "All Printer's Marks"}, {weightLabel_, "Weight:"},
        {colorBars_, "Color Bars"}, {pageInfo_, "Page Information"}, {crop_, "Crop"}, {bleedMark_, "Bleed"},
        {registration_, "Registration"}};
    for (const auto& [widget, text] : english) GQUIMnemonics::SetEnglishText(widget, text);

    connect(bleed_, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::OnBleedValueChecked);
    connect(useDocBleed_, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::OnUseDocSettingsChecked);
    connect(allMarks_, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::OnPrinterMarksChecked);
    // Each single mark goes through OnPrinterMarkItemChecked so that "All" follows it; the plain
    // value controls below signal DataChanged directly.
    for (QCheckBox* mark : Marks())
        connect(mark, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::OnPrinterMarkItemChecked);
    connect(bleedAmount_, &GQUIUnitSpinBox::PointsChanged, this, &GCUSPDFSettingsAdjWdt::DataChanged);
    connect(offset_, &GQUIUnitSpinBox::PointsChanged, this, &GCUSPDFSettingsAdjWdt::DataChanged);
    connect(slugArea_, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::DataChanged);
    connect(printSpreads_, &QCheckBox::stateChanged, this, &GCUSPDFSettingsAdjWdt::DataChanged);
    // QOverload picks the int form of currentIndexChanged, which a function-pointer connect needs
    // when the signal has more than one overload.
    connect(weight_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &GCUSPDFSettingsAdjWdt::DataChanged);

    ApplyEnablingRules();
}

// Builds the top block: "All Printer's Marks" above the single marks, which are indented 30 pixels
// in two rows, then a grid with the weight and offset fields beside it, then an expanding filler
// that keeps both to the left.
QLayout* GCUSPDFSettingsAdjWdt::CreateMarksRows() {
    auto* firstRow = new QHBoxLayout;
    firstRow->addWidget(crop_);
    firstRow->addWidget(bleedMark_);
    firstRow->addWidget(registration_);
    firstRow->addStretch();
    auto* secondRow = new QHBoxLayout;
    secondRow->addWidget(colorBars_);
    secondRow->addSpacing(10);
    secondRow->addWidget(pageInfo_);
    secondRow->addStretch();
    auto* markRows = new QVBoxLayout;
    markRows->setSpacing(5);
    markRows->addLayout(firstRow);
    markRows->addLayout(secondRow);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(30);
    indented->addLayout(markRows);
    auto* marks = new QVBoxLayout;
    marks->setSpacing(5);
    marks->addWidget(allMarks_);
    marks->addLayout(indented);

    // The label stays a local child. setBuddy lets its mnemonic move focus to the offset spin box.
    auto* offsetLabel = new QLabel(tr("Offset:"), this);
    offsetLabel->setObjectName(QStringLiteral("offsetLabel"));
    offsetLabel->setToolTip(offset_->toolTip());
    offsetLabel->setBuddy(offset_);
    GQUIMnemonics::SetEnglishText(offsetLabel, "Offset:");
    // The weight label is a member because ShowMarkWeight hides it together with the combo box.
    weightLabel_->setBuddy(weight_);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(5);
    grid->addWidget(weightLabel_, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(weight_, 0, 1);
    grid->addWidget(offsetLabel, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(offset_, 1, 1);

    auto* row = new QHBoxLayout;
    row->addLayout(marks);
    row->addSpacing(40);
    row->addLayout(grid);
    auto* filler = new QWidget(this);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(filler);
    return row;
}

void GCUSPDFSettingsAdjWdt::showEvent(QShowEvent* event) {
    // Tab goes as the eye reads, not in the order the controls were made; set once the widget
    // sits in its window, since a move into another window orders its chain anew.
    QWidget* const order[] = {allMarks_, crop_, bleedMark_, registration_, colorBars_, pageInfo_, weight_,
                              offset_, bleed_, bleedAmount_, useDocBleed_, slugArea_, printSpreads_};
    // Each call links one control to the next, so the 13 controls take 12 calls.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    QWidget::showEvent(event);
}

// Every loop over the marks uses this list: the "All" state, the group check and the signal
// blocking in LoadFrom. A mark left out here would escape all three.
std::array<QCheckBox*, 5> GCUSPDFSettingsAdjWdt::Marks() const {
    return {colorBars_, pageInfo_, crop_, bleedMark_, registration_};
}

// Only visibility changes; a hidden control keeps its check state, and WriteTo still writes it.
void GCUSPDFSettingsAdjWdt::ShowSlugArea(bool show) { slugArea_->setVisible(show); }
void GCUSPDFSettingsAdjWdt::ShowPrintSpreads(bool show) { printSpreads_->setVisible(show); }
void GCUSPDFSettingsAdjWdt::ShowBleedMark(bool show) { bleedMark_->setVisible(show); }

void GCUSPDFSettingsAdjWdt::ShowMarkWeight(bool show) {
    weightLabel_->setVisible(show);
    weight_->setVisible(show);
}

// Use Document Bleed needs Bleed on; the amount needs Bleed on and Use Document Bleed off.
// Example: with both boxes checked, the amount is disabled but keeps its value, which WriteTo
// still stores.
void GCUSPDFSettingsAdjWdt::ApplyEnablingRules() {
    useDocBleed_->setEnabled(bleed_->isChecked());
    bleedAmount_->setEnabled(bleed_->isChecked() && !useDocBleed_->isChecked());
}

// Both bleed slots apply the enabling rules before signalling, so a DataChanged listener already
// sees the updated enabled states.
void GCUSPDFSettingsAdjWdt::OnBleedValueChecked(int) {
    ApplyEnablingRules();
    emit DataChanged();
}

void GCUSPDFSettingsAdjWdt::OnUseDocSettingsChecked(int) {
    ApplyEnablingRules();
    emit DataChanged();
}

// Only Checked turns the marks on; any other state clears them. A hidden Bleed mark keeps its own
// state.
void GCUSPDFSettingsAdjWdt::OnPrinterMarksChecked(int state) {
    const bool on = state == Qt::Checked;
    for (QCheckBox* mark : Marks()) {
        if (mark == bleedMark_ && bleedMark_->isHidden()) continue;
        // Set as a group: the single-mark rule would otherwise judge each half-way state.
        const QSignalBlocker blocker(mark);
        mark->setChecked(on);
    }
    // Once the marks agree again, "All" leaves tristate, so the user's next click only toggles it
    // between checked and unchecked.
    allMarks_->setTristate(false);
    emit DataChanged();
}

void GCUSPDFSettingsAdjWdt::OnPrinterMarkItemChecked(int state) {
    ApplyMarkItemRule(state);
    emit DataChanged();
}

// Example with Bleed hidden: crop, registration, color bars and page info all checked give
// Checked, whatever the Bleed mark holds; only crop checked gives PartiallyChecked.
Qt::CheckState GCUSPDFSettingsAdjWdt::MarksState() const {
    // A hidden "Bleed" mark counts as checked for "all" and as unchecked for "none".
    bool all = true;
    bool none = true;
    for (QCheckBox* mark : Marks()) {
        if (mark == bleedMark_ && bleedMark_->isHidden()) continue;
        if (mark->isChecked())
            none = false;
        else
            all = false;
    }
    return all ? Qt::Checked : none ? Qt::Unchecked : Qt::PartiallyChecked;
}

void GCUSPDFSettingsAdjWdt::SyncAllMarks() {
    const Qt::CheckState state = MarksState();
    // Blocked so OnPrinterMarksChecked does not run and push this derived state back onto the
    // marks.
    const QSignalBlocker blocker(allMarks_);
    allMarks_->setTristate(state == Qt::PartiallyChecked);
    allMarks_->setCheckState(state);
}

// Runs after a single mark changed. If the marks are now all on or all off, "All" simply follows
// them. Example: "All" is checked and the user unchecks Crop; the marks become mixed and "All"
// turns partially checked. If "All" is unchecked and one mark gets checked, it also turns partial.
// While "All" is already partial, further mixed changes leave it alone.
void GCUSPDFSettingsAdjWdt::ApplyMarkItemRule(int state) {
    if (MarksState() != Qt::PartiallyChecked) {
        SyncAllMarks();
        return;
    }
    // Marks left mixed: "All" turns half-way only when the change goes against it.
    const bool allChecked = allMarks_->checkState() == Qt::Checked;
    if ((state == Qt::Unchecked && allChecked) || (state == Qt::Checked && !allChecked)) {
        const QSignalBlocker blocker(allMarks_);
        allMarks_->setTristate(true);
        allMarks_->setCheckState(Qt::PartiallyChecked);
    }
}

void GCUSPDFSettingsAdjWdt::LoadFrom(const PluginSettingsView& view) {
    // Every DataChanged() comes from a control's signal: blocking the controls keeps the load
    // silent, and the derived states are computed below, once.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* control : std::initializer_list<QObject*>{bleed_, bleedAmount_, useDocBleed_, slugArea_,
                                                            printSpreads_, allMarks_, weight_, offset_})
        blockers.push_back(std::make_unique<QSignalBlocker>(control));
    for (QObject* mark : Marks()) blockers.push_back(std::make_unique<QSignalBlocker>(mark));

    const std::int32_t choice = view.GetBleedChoice();
    // Any bleed choice other than not-set checks Bleed. Use Document Bleed is checked only for its
    // own choice, so a value choice leaves it unchecked.
    bleed_->setChecked(choice != PluginSettingsView::kBleedNotSet);
    useDocBleed_->setChecked(choice == PluginSettingsView::kBleedUseDocSettingsSet);
    // Only the top bleed value is shown; WriteTo later writes this one amount to all four sides.
    bleedAmount_->SetPoints(view.GetBleedTopValue());
    slugArea_->setChecked(view.GetBleedSlugArea());
    printSpreads_->setChecked(view.GetPrintSpreads());
    crop_->setChecked(view.GetTrim());
    bleedMark_->setChecked(view.GetBleed());
    registration_->setChecked(view.GetPrinterRegistration());
    colorBars_->setChecked(view.GetColorBars());
    pageInfo_->setChecked(view.GetPageInfo());
    const int weightIndex = weight_->findData(view.GetMarkWeight());
    // A weight that matches no item falls back to index 1, the "0.25 pt" item.
    weight_->setCurrentIndex(weightIndex < 0 ? 1 : weightIndex);
    offset_->SetPoints(view.GetMarkOffset());

    // "All" shows the single marks, whatever the stored PrinterMarks says.
    SyncAllMarks();
    ApplyEnablingRules();
}

void GCUSPDFSettingsAdjWdt::WriteTo(PluginSettingsView& view) const {
    // An unchecked Bleed gives not-set, whatever Use Document Bleed shows. Otherwise Use Document
    // Bleed chooses the document-settings choice over the value choice.
    view.SetBleedChoice(!bleed_->isChecked() ? PluginSettingsView::kBleedNotSet
                        : useDocBleed_->isChecked() ? PluginSettingsView::kBleedUseDocSettingsSet
                                                    : PluginSettingsView::kBleedValueSet);
    const double amount = bleedAmount_->GetPoints();
    view.SetBleedTopValue(amount);
    view.SetBleedBottomValue(amount);
    view.SetBleedInsideValue(amount);
    view.SetBleedOutsideValue(amount);
    view.SetBleedSlugArea(IsChecked(slugArea_));
    view.SetPrintSpreads(IsChecked(printSpreads_));
    view.SetPrinterMarks(IsChecked(allMarks_));  // partially checked counts as checked
    view.SetTrim(IsChecked(crop_));
    view.SetColorBars(IsChecked(colorBars_));
    view.SetPageInfo(IsChecked(pageInfo_));
    view.SetBleed(IsChecked(bleedMark_));
    view.SetPrinterRegistration(IsChecked(registration_));
    // The item data holds the weight constant added in the constructor, so toInt returns it
    // unchanged.
    view.SetMarkWeight(weight_->currentData().toInt());
    view.SetMarkOffset(offset_->GetPoints());
}
