/*
 * Builds the transfer filter dialog in code and keeps its controls in step with a TransferFilter's
 * FilterSettings. The constructor lays out the controls, builds the "..." menu shared by both
 * extension fields and loads the filter's settings. ShowSettings and ControlSettings map each
 * setting to its widget and back. ApplyEnabling runs on every relevant toggle, so fields follow
 * their boxes and choices. An event filter trims, checks and reformats field text as focus enters
 * or leaves, and done hands the controls' settings to the filter and saves them however the dialog
 * closes.
 */
#include "ui/TFilterForm.h"

#include "app/DebugLog.h"
#include "app/TextTrim.h"
#include "config/ConfigStores.h"
#include "facade/UiFacade.h"
#include "transfer/FilterDates.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

constexpr const char* kSizeHint = "Append 'k' for kilobytes, 'M' for megabytes, EG  13M or 100k";
constexpr const char* kExtensionHint =
    "Include a list of file extensions separating each with a semicolon;  EG .BAT;.EXE;.COM";
constexpr const char* kMaskHint = "Use a DOS file mask containing * and ? EG aa*.doc";
constexpr const char* kDateHint = "Insert date d/m/y";
constexpr const char* kZoneHint =
    "Enter the number of hours that the server is ahead, use neg values for behind, EG 5.5,  -2";

// The three makers give each control its member's name as object name; fields also get their hint
// as tooltip.
QCheckBox* NewBox(const char* name, const char* caption) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

QLineEdit* NewField(const char* name, const char* hint) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setToolTip(hint);
    return field;
}

QPushButton* NewButton(const char* name, const char* caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

// A titled group of radio buttons; the button group's ids are the choices' numbers.
QGroupBox* NewChoices(const char* name, const char* title, std::initializer_list<const char*> captions,
                      QButtonGroup*& group, QWidget* owner) {
    // The box is named after the group with "Box" appended, e.g. "mDateTypeBox". The group is a
    // plain QObject and is parented to owner, so it lives as long as the dialog.
    auto* box = new QGroupBox(title);
    box->setObjectName(QString(name) + "Box");
    group = new QButtonGroup(owner);
    group->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    // Ids follow caption order from 0: for mDateType, Newer files is 0, Older files 1 and
    // Specified dates 2. These are the numbers FilterSettings stores.
    int id = 0;
    for (const char* caption : captions) {
        auto* radio = new QRadioButton(caption);
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    return box;
}

// A stored number with no matching button leaves the group as it was. With nothing checked,
// checkedId later reads -1.
void Check(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

// Every value read back goes through here, so settings never carry leading or trailing spaces.
std::string Text(const QLineEdit* field) { return Trim(field->text().toStdString()); }

// Focus that goes to another window (a message box, the "..." menu) comes back: the field is not left.
bool LeavesField(const QEvent& event) {
    // The cast holds because this is only called on FocusOut events. Losing focus to a deactivated
    // window or a popup is not a real leave.
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void TrimField(QLineEdit* field) { field->setText(QString::fromStdString(Text(field))); }

}  // namespace

// Controls come first, since the menu and ShowSettings use them; ShowSettings ends with
// ApplyEnabling.
TFilterForm::TFilterForm(TransferFilter& filter, QWidget* owner) : QDialog(owner), filter_(filter) {
    setObjectName("FilterForm");
    setWindowTitle("File Transfer Filter");
    BuildControls();
    BuildStdFiltersMenu();
    ShowSettings(filter_.Settings());
}

void TFilterForm::BuildControls() {
    cbFileMatch = NewBox("cbFileMatch", "File name matches");
    editMatchMask = NewField("editMatchMask", kMaskHint);
    cbFileDontMatch = NewBox("cbFileDontMatch", "File name does not match");
    editDontMatchMask = NewField("editDontMatchMask", kMaskHint);
    cbSizeLess = NewBox("cbSizeLess", "Size is less than");
    editSizeLess = NewField("editSizeLess", kSizeHint);
    cbSizeGreater = NewBox("cbSizeGreater", "Size is greater than");
    editSizeGreater = NewField("editSizeGreater", kSizeHint);
    cbWithExt = NewBox("cbWithExt", "With extension");
    editWithExt = NewField("editWithExt", kExtensionHint);
    btnWith = NewButton("btnWith", "...");
    cbWithoutExt = NewBox("cbWithoutExt", "Without extension");
    editWithoutExt = NewField("editWithoutExt", kExtensionHint);
    btnWithout = NewButton("btnWithout", "...");
    cbDate = NewBox("cbDate", "Date");
    cbDateEarlier = NewBox("cbDateEarlier", "Date is earlier than");
    editDateEarlier = NewField("editDateEarlier", kDateHint);
    cbDateLater = NewBox("cbDateLater", "Date is later than");
    editDateLater = NewField("editDateLater", kDateHint);
    editTZ = NewField("editTZ", kZoneHint);
    cbCase = NewBox("cbCase", "Change filename capitalisation");
    cbOverwrite = NewBox("cbOverwrite", "No overwrite prompt");
    cbOverwrite->setToolTip("Overwrite filtered files without prompting");
    btnClose = NewButton("btnClose", "&Close");
    // Enter in the dialog presses Close, which still saves through done.
    btnClose->setDefault(true);
    for (QPushButton* button : {btnWith, btnWithout})
        button->setMaximumWidth(30);

    struct ConditionRow {
        QCheckBox* box;
        QLineEdit* field;
        QPushButton* button;
    };
    // Each row places its box in column 0 and its field in column 1. Only the two extension rows
    // also put a "..." button in column 2.
    const ConditionRow rows[] = {{cbFileMatch, editMatchMask, nullptr},  {cbFileDontMatch, editDontMatchMask, nullptr},
                                 {cbSizeLess, editSizeLess, nullptr},    {cbSizeGreater, editSizeGreater, nullptr},
                                 {cbWithExt, editWithExt, btnWith},      {cbWithoutExt, editWithoutExt, btnWithout}};
    auto* conditions = new QGridLayout;
    int row = 0;
    for (const ConditionRow& line : rows) {
        conditions->addWidget(line.box, row, 0);
        conditions->addWidget(line.field, row, 1);
        if (line.button)
            conditions->addWidget(line.button, row, 2);
        ++row;
    }

    grpDate = new QGroupBox;
    grpDate->setObjectName("grpDate");
    auto* dateLayout = new QGridLayout(grpDate);
    // The date type choice spans the two date rows at column 0. The time-zone choice, with editTZ
    // under its radios, spans row 2 across all three columns.
    dateLayout->addWidget(NewChoices("mDateType", "Type", {"Newer files", "Older files", "Specified dates"}, mDateType, this),
                          0, 0, 2, 1);
    dateLayout->addWidget(cbDateEarlier, 0, 1);
    dateLayout->addWidget(editDateEarlier, 0, 2);
    dateLayout->addWidget(cbDateLater, 1, 1);
    dateLayout->addWidget(editDateLater, 1, 2);
    QGroupBox* zone = NewChoices("mTZMethod", "Time-zone difference", {"Ignore", "From settings", "Manual"}, mTZMethod, this);
    zone->layout()->addWidget(editTZ);
    dateLayout->addWidget(zone, 2, 0, 1, 3);

    grpCase = NewChoices("mCase", "Filename capitalisation", {"lowercase", "UPPERCASE"}, mCase, this);
    QGroupBox* action = NewChoices("mType", "Action on filter match", {"Transfer file", "Skip file"}, mType, this);
    action->setToolTip("Select the action to take if the filter conditions are met");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addWidget(cbDate);
    layout->addWidget(grpDate);
    auto* options = new QHBoxLayout;
    auto* caseColumn = new QVBoxLayout;
    caseColumn->addWidget(cbCase);
    caseColumn->addWidget(grpCase);
    options->addLayout(caseColumn);
    options->addWidget(action);
    layout->addLayout(options);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cbOverwrite);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);

    // Close rejects, yet done still saves because it is overridden.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // cbOverwrite is left out because it enables nothing.
    for (QCheckBox* box : {cbFileMatch, cbFileDontMatch, cbSizeLess, cbSizeGreater, cbWithExt, cbWithoutExt, cbDate,
                           cbDateEarlier, cbDateLater, cbCase})
        connect(box, &QCheckBox::toggled, this, &TFilterForm::ApplyEnabling);
    // Only these two choices open or close fields. idToggled fires for both the unchecked and the
    // checked button, so ApplyEnabling runs twice per change with the same result.
    for (QButtonGroup* group : {mDateType, mTZMethod})
        connect(group, &QButtonGroup::idToggled, this, &TFilterForm::ApplyEnabling);
    connect(btnWith, &QPushButton::clicked, this, [this] { OpenStdFiltersMenu(btnWith, editWithExt); });
    connect(btnWithout, &QPushButton::clicked, this, [this] { OpenStdFiltersMenu(btnWithout, editWithoutExt); });
    // All nine line edits pass their events through eventFilter first.
    for (QLineEdit* field : {editMatchMask, editDontMatchMask, editSizeLess, editSizeGreater, editWithExt,
                             editWithoutExt, editDateEarlier, editDateLater, editTZ})
        field->installEventFilter(this);
}

void TFilterForm::BuildStdFiltersMenu() {
    mnuStdFilters = new QMenu(this);
    mnuStdFilters->setObjectName("mnuStdFilters");
    QMenu* saveAs = new QMenu("Save Current As", mnuStdFilters);
    saveAs->setObjectName("mnuSaveCurrentAs");
    // Each standard list gets two actions: one in the main menu loads it, and one under "Save
    // Current As" stores into it. Both find the list by index i and act on menuField_, doing
    // nothing when no field has opened the menu.
    for (std::size_t i = 0; i < std::size(kStandardExtensionLists); ++i) {
        const StandardExtensionList& list = kStandardExtensionLists[i];
        connect(mnuStdFilters->addAction(list.caption), &QAction::triggered, this, [this, i] {
            if (menuField_)
                menuField_->setText(QString::fromStdString(standardLists_[i]));
        });
        connect(saveAs->addAction(list.caption), &QAction::triggered, this, [this, i, list] {
            if (!menuField_)
                return;
            // The in-memory list changes before it is written under section "StdFilters" with the
            // list's key. A failed write therefore still leaves it loadable until the next show
            // rereads the store.
            standardLists_[i] = Text(menuField_);
            if (!FilterStore().WriteString("StdFilters", list.key, standardLists_[i]))
                ErrorBox("The extension list could not be saved: " + FilterStore().LastError());
        });
    }
    mnuStdFilters->addSeparator();
    mnuStdFilters->addMenu(saveAs);
    connect(mnuStdFilters->addAction("Clear"), &QAction::triggered, this, [this] {
        if (menuField_)
            menuField_->clear();
    });
}

void TFilterForm::OpenStdFiltersMenu(QPushButton* button, QLineEdit* field) {
    // menuField_ stays set after the menu closes. The menu opens under the button's bottom-left
    // corner.
    menuField_ = field;
    mnuStdFilters->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TFilterForm::ShowSettings(const FilterSettings& settings) {
    const std::pair<QLineEdit*, const std::string*> texts[] = {
        {editMatchMask, &settings.MaskYes},   {editDontMatchMask, &settings.MaskNo},
        {editSizeLess, &settings.SizeLess},   {editSizeGreater, &settings.SizeMore},
        {editWithExt, &settings.ExtYes},      {editWithoutExt, &settings.ExtNo},
        {editDateEarlier, &settings.DateLess}, {editDateLater, &settings.DateMore},
        {editTZ, &settings.TZDiff},
    };
    // Texts are set first, then radio choices, then boxes. Box toggles already re-run
    // ApplyEnabling, and the final call covers the case where no box changed state.
    for (const auto& [field, text] : texts)
        field->setText(QString::fromStdString(*text));
    Check(mType, settings.FilerType);
    Check(mDateType, settings.DateType);
    Check(mTZMethod, settings.TZMethod);
    Check(mCase, settings.NameCase);
    const std::pair<QCheckBox*, bool> boxes[] = {
        {cbFileMatch, settings.UseMaskYes},   {cbFileDontMatch, settings.UseMaskNo},
        {cbSizeLess, settings.UseSizeLess},   {cbSizeGreater, settings.UseSizeMore},
        {cbWithExt, settings.UseExtYes},      {cbWithoutExt, settings.UseExtNo},
        {cbDate, settings.UseDate},           {cbDateEarlier, settings.UseDateLess},
        {cbDateLater, settings.UseDateMore},  {cbCase, settings.UseCase},
        {cbOverwrite, settings.Overwrite},
    };
    for (const auto& [box, checked] : boxes)
        box->setChecked(checked);
    ApplyEnabling();
}

FilterSettings TFilterForm::ControlSettings() const {
    FilterSettings settings;
    settings.MaskYes = Text(editMatchMask);
    settings.MaskNo = Text(editDontMatchMask);
    settings.SizeLess = Text(editSizeLess);
    settings.SizeMore = Text(editSizeGreater);
    settings.ExtYes = Text(editWithExt);
    settings.ExtNo = Text(editWithoutExt);
    settings.DateLess = Text(editDateEarlier);
    settings.DateMore = Text(editDateLater);
    settings.TZDiff = Text(editTZ);
    // checkedId gives -1 when no button of the group is checked.
    settings.FilerType = mType->checkedId();
    settings.DateType = mDateType->checkedId();
    settings.TZMethod = mTZMethod->checkedId();
    settings.NameCase = mCase->checkedId();
    settings.UseMaskYes = cbFileMatch->isChecked();
    settings.UseMaskNo = cbFileDontMatch->isChecked();
    settings.UseSizeLess = cbSizeLess->isChecked();
    settings.UseSizeMore = cbSizeGreater->isChecked();
    settings.UseExtYes = cbWithExt->isChecked();
    settings.UseExtNo = cbWithoutExt->isChecked();
    settings.UseDate = cbDate->isChecked();
    settings.UseDateLess = cbDateEarlier->isChecked();
    settings.UseDateMore = cbDateLater->isChecked();
    settings.UseCase = cbCase->isChecked();
    settings.Overwrite = cbOverwrite->isChecked();
    return settings;
}

void TFilterForm::ApplyEnabling() {
    editMatchMask->setEnabled(cbFileMatch->isChecked());
    editDontMatchMask->setEnabled(cbFileDontMatch->isChecked());
    editSizeLess->setEnabled(cbSizeLess->isChecked());
    editSizeGreater->setEnabled(cbSizeGreater->isChecked());
    editWithExt->setEnabled(cbWithExt->isChecked());
    btnWith->setEnabled(cbWithExt->isChecked());
    editWithoutExt->setEnabled(cbWithoutExt->isChecked());
    btnWithout->setEnabled(cbWithoutExt->isChecked());
    // Disabling a group also disables everything inside it, whatever the children's own setting.
    grpDate->setEnabled(cbDate->isChecked());
    grpCase->setEnabled(cbCase->isChecked());
    // Within the date group, the earlier and later boxes need "Specified dates", and their fields
    // also need their box. With cbDate on, Newer files chosen and cbDateEarlier checked, both
    // cbDateEarlier and editDateEarlier stay disabled.
    const bool specified = mDateType->checkedId() == FilterSettings::SpecifiedDates;
    cbDateEarlier->setEnabled(specified);
    cbDateLater->setEnabled(specified);
    editDateEarlier->setEnabled(specified && cbDateEarlier->isChecked());
    editDateLater->setEnabled(specified && cbDateLater->isChecked());
    // editTZ opens only on Manual, and only while cbDate is on, since it sits inside grpDate.
    editTZ->setEnabled(mTZMethod->checkedId() == FilterSettings::ManualZone);
}

void TFilterForm::ReadStandardLists() {
    // Reread on each show, so the lists reflect what the store holds at that moment.
    for (std::size_t i = 0; i < std::size(kStandardExtensionLists); ++i)
        standardLists_[i] = ReadStandardExtensionList(FilterStore(), kStandardExtensionLists[i]);
}

void TFilterForm::showEvent(QShowEvent* event) {
    // Lists and enabling are brought up to date before the window appears.
    ReadStandardLists();
    ApplyEnabling();
    QDialog::showEvent(event);
}

bool TFilterForm::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // On entry, only the two extension fields and the don't-match mask are trimmed.
    if (field && event->type() == QEvent::FocusIn) {
        if (field == editWithExt || field == editWithoutExt || field == editDontMatchMask)
            TrimField(field);
    } else if (field && event->type() == QEvent::FocusOut && field->isEnabled() && LeavesField(*event)) {
        if (field == editSizeLess || field == editSizeGreater)
            LeaveSizeField(field);
        else if (field == editDateEarlier || field == editDateLater)
            LeaveDateField(field);
        else if (field == editMatchMask || field == editTZ)
            TrimField(field);
    }
    // Events are not consumed here; the base class decides.
    return QDialog::eventFilter(watched, event);
}

void TFilterForm::LeaveSizeField(QLineEdit* field) {
    // ParseSize returning -1 marks bad text: the beep warns and the text stays as typed. Good text
    // is trimmed and upper-cased, so "100k" becomes "100K".
    if (ParseSize(field->text().toStdString()) == -1) {
        Ui().Beep();
        return;
    }
    field->setText(QString::fromStdString(AsciiUpper(Text(field))));
}

void TFilterForm::LeaveDateField(QLineEdit* field) {
    // A valid date is rewritten in FormatFilterDate's form. A bad one beeps, shows an error and
    // stays as typed for the user to correct.
    const std::optional<double> date = ParseFilterDate(field->text().toStdString());
    if (date) {
        field->setText(QString::fromStdString(FormatFilterDate(*date)));
        return;
    }
    Ui().Beep();
    ErrorBox("Date is invalid");
}

void TFilterForm::done(int result) {
    // Runs for accept, reject and window close alike. The filter takes the new settings before
    // saving, so on a failed save the error is logged and shown, yet the filter still uses them
    // and the dialog still closes.
    filter_.SetSettings(ControlSettings());
    if (!filter_.Settings().Save(FilterStore())) {
        LOG("Error: filter not saved: %s", FilterStore().LastError().c_str());
        ErrorBox("The filter could not be saved: " + FilterStore().LastError());
    }
    QDialog::done(result);
}
