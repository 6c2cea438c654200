/*
 * Builds and drives the Connections page of the settings dialog: a sorted list of stored
 * connection names, a column of buttons and a two-tab editor for one definition. editMode_ decides
 * what can be used. While browsing, a row change loads that definition from the store into the
 * editor. New and Edit unlock the editor and lock the list, and Accept checks the fields, saves
 * through SaveConnection and returns to browsing. Port and timeout fields are checked as the user
 * leaves them, and Connect records the selected name and accepts the dialog.
 */
#include "app/ConfigStore.h"
#include "app/TextTrim.h"
#include "config/ConfigStores.h"
#include "config/ConnectionDetails.h"
#include "config/DefinitionName.h"
#include "config/FtpAddress.h"
#include "config/TimeZone.h"
#include "facade/UiFacade.h"
#include "ui/EncryptionChoice.h"
#include "ui/ExtendedHints.h"
#include "ui/QtDialogs.h"
#include "ui/TWizardForm.h"
#include "ui/TformConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string Text(const QLineEdit* field) { return field->text().toStdString(); }

std::string Trimmed(const QLineEdit* field) { return Trim(Text(field)); }

// Empty or non-numeric text yields 0, which TimeoutFieldLeft reports as invalid and ReadEditor
// stores as it is.
int WholeNumber(const QLineEdit* field) {
    int value = 0;
    return ParseInteger(Trimmed(field), value) ? value : 0;
}

QString StandardOffsetText() { return QString::number(LocalStandardOffsetHours()); }

QLineEdit* NewField(const char* name, int helpNumber) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    SetHelpNumber(field, helpNumber);
    return field;
}

QCheckBox* NewBox(const char* caption, const char* name, int helpNumber) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    SetHelpNumber(box, helpNumber);
    return box;
}

// Buttons are not auto-default, so Enter in a field does not press a focused button; a help number
// of 0 sets no help.
QPushButton* NewButton(const char* caption, const char* name, int helpNumber) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    if (helpNumber != 0)
        SetHelpNumber(button, helpNumber);
    return button;
}

}  // namespace

QWidget* TformConfig::BuildConnectionsPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* listColumn = new QVBoxLayout;
    auto* heading = new QLabel("Connection Name");
    lbConnections = new QListWidget;
    lbConnections->setObjectName("lbConnections");
    // Because the list sorts itself, rows are always found by name through findItems, never by
    // store order.
    lbConnections->setSortingEnabled(true);
    SetHelpNumber(lbConnections, 201);
    heading->setBuddy(lbConnections);
    listColumn->addWidget(heading);
    listColumn->addWidget(lbConnections, 1);
    layout->addLayout(listColumn);

    auto* buttons = new QVBoxLayout;
    btnNew = NewButton("&New", "btnNew", 202);
    btnEdit = NewButton("&Edit", "btnEdit", 203);
    btnDelete = NewButton("&Delete", "btnDelete", 204);
    btnConnect = NewButton("&Connect", "btnConnect", 216);
    btnWizard = NewButton("&Wizard", "btnWizard", 205);
    for (QPushButton* button : {btnNew, btnEdit, btnDelete, btnConnect, btnWizard})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* editorColumn = new QVBoxLayout;
    pcEditor = new QTabWidget;
    pcEditor->setObjectName("pcEditor");
    pcEditor->addTab(BuildBasicPage(), "Basic");
    pcEditor->addTab(BuildAdvancedPage(), "Advanced");
    editorColumn->addWidget(pcEditor, 1);
    auto* editButtons = new QHBoxLayout;
    btnAccept = NewButton("Accep&t", "btnAccept", 0);
    btnCancel = NewButton("Ca&ncel", "btnCancel", 0);
    btnDefault = NewButton("&Set to Default", "btnDefault", 215);
    editButtons->addWidget(btnAccept);
    editButtons->addWidget(btnCancel);
    editButtons->addWidget(btnDefault);
    editorColumn->addLayout(editButtons);
    layout->addLayout(editorColumn, 1);

    // Row changes reload the editor only while browsing, since ShowSelectedDefinition returns
    // otherwise; a double click starts editing the row.
    connect(lbConnections, &QListWidget::currentRowChanged, this, [this] { ShowSelectedDefinition(); });
    connect(lbConnections, &QListWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(btnNew, &QPushButton::clicked, this, &TformConfig::OnNew);
    connect(btnEdit, &QPushButton::clicked, this, &TformConfig::OnEdit);
    connect(btnDelete, &QPushButton::clicked, this, &TformConfig::OnDelete);
    connect(btnConnect, &QPushButton::clicked, this, &TformConfig::OnConnect);
    connect(btnWizard, &QPushButton::clicked, this, &TformConfig::RunWizard);
    connect(btnAccept, &QPushButton::clicked, this, &TformConfig::OnAccept);
    connect(btnCancel, &QPushButton::clicked, this, &TformConfig::OnCancelEdit);
    connect(btnDefault, &QPushButton::clicked, this, &TformConfig::OnSetToDefault);
    return page;
}

QWidget* TformConfig::BuildBasicPage() {
    auto* page = new QWidget;
    auto* fields = new QFormLayout(page);
    editName = NewField("editName", 206);
    editServer = NewField("editServer", 207);
    cbAnonymous = NewBox("Anonymous login", "cbAnonymous", 210);
    editUser = NewField("editUser", 208);
    editPassword = NewField("editPassword", 209);
    editPassword->setEchoMode(QLineEdit::Password);
    editComment = NewField("editComment", 38);
    fields->addRow("Connection name", editName);
    fields->addRow("Server name or IP address", editServer);
    fields->addRow(cbAnonymous);
    fields->addRow("User name", editUser);
    fields->addRow("Password", editPassword);
    fields->addRow("Comment", editComment);
    // editingFinished fires on Enter or when focus leaves, so a pasted address loses its ftp
    // scheme before it is saved.
    connect(editServer, &QLineEdit::editingFinished, this, &TformConfig::ServerFieldLeft);
    // Uses clicked rather than toggled, so setChecked calls in ShowDefinition do not trigger it;
    // SetEditMode calls UpdateAccountFields itself.
    connect(cbAnonymous, &QCheckBox::clicked, this, &TformConfig::UpdateAccountFields);
    return page;
}

QWidget* TformConfig::BuildAdvancedPage() {
    auto* page = new QWidget;
    advancedFields = new QFormLayout(page);
    editRemoteFolder = NewField("editRemoteFolder", 211);
    editLocalFolder = NewField("editLocalFolder", 16);
    btnBrowseLocal = NewButton("...", "btnBrowseLocal", 16);
    editPort = NewField("editPort", 213);
    editConnectTimeout = NewField("editConnectTimeout", 2);
    editReadTimeout = NewField("editReadTimeout", 214);
    editListOptions = NewField("editListOptions", 37);
    editTZ = NewField("editTZ", 217);
    auto* localRow = new QHBoxLayout;
    localRow->addWidget(editLocalFolder, 1);
    localRow->addWidget(btnBrowseLocal);
    advancedFields->addRow("Initial remote folder", editRemoteFolder);
    advancedFields->addRow("Initial local folder", localRow);
    advancedFields->addRow("Port", editPort);
    advancedFields->addRow("Connect timeout (sec)", editConnectTimeout);
    advancedFields->addRow("Read timeout (sec)", editReadTimeout);
    advancedFields->addRow("List options (eg -a)", editListOptions);
    advancedFields->addRow("Time zone (+/- hrs)", editTZ);
    cbEncryption = new QComboBox;
    cbEncryption->setObjectName("cbEncryption");
    FillEncryptionChoices(*cbEncryption);
    SetHelpNumber(cbEncryption, 221);
    advancedFields->addRow("Encryption", cbEncryption);
    cbProxy = NewBox("Use Proxy Server", "cbProxy", 218);
    cbPassive = NewBox("Passive mode", "cbPassive", 212);
    cbReadOnly = NewBox("Read-Only", "cbReadOnly", 17);
    cbHiSpeed = NewBox("Local Connection", "cbHiSpeed", 18);
    cbAppend = NewBox("Append allowed", "cbAppend", 50);
    cbCheck = NewBox("Confirm each upload", "cbCheck", 46);
    cbDST = NewBox("Adjust for DST", "cbDST", 51);
    cbListAttributes = NewBox("Listing shows attributes", "cbListAttributes", 219);
    cbListOwner = NewBox("Listing shows owner/group", "cbListOwner", 220);
    for (QCheckBox* box : {cbProxy, cbPassive, cbReadOnly, cbHiSpeed, cbAppend, cbCheck, cbDST, cbListAttributes, cbListOwner})
        advancedFields->addRow(box);
    connect(btnBrowseLocal, &QPushButton::clicked, this, &TformConfig::BrowseLocalFolder);
    // The reset values 20 and 60 match the defaults that ClearEditor and PutNewDefinitionValues
    // write.
    connect(editPort, &QLineEdit::editingFinished, this, &TformConfig::PortFieldLeft);
    connect(editConnectTimeout, &QLineEdit::editingFinished, this, [this] {
        TimeoutFieldLeft(editConnectTimeout, 5, "20", "Timeout must be a valid number of seconds (min = 5)");
    });
    connect(editReadTimeout, &QLineEdit::editingFinished, this, [this] {
        TimeoutFieldLeft(editReadTimeout, 15, "60", "Timeout must be a valid number of seconds (min = 15)");
    });
    return page;
}

// The qualified call reaches the free ListConnections of the store; without the qualifier this
// member would call itself.
void TformConfig::ListConnections() {
    lbConnections->clear();
    for (const std::string& name : ::ListConnections())
        lbConnections->addItem(Q(name));
}

void TformConfig::SetEditMode(int mode) {
    editMode_ = mode;
    const bool editing = mode != Browsing;
    // Whole sub-pages, so that every field of the editor follows.
    pcEditor->widget(0)->setEnabled(editing);
    pcEditor->widget(1)->setEnabled(editing);
    for (QWidget* control : {btnAccept, btnCancel, btnDefault})
        control->setEnabled(editing);
    // The list and the commands that leave or replace the definition are locked while editing, so
    // the selection under the editor cannot change mid-edit.
    for (QWidget* control : {static_cast<QWidget*>(btnClose), static_cast<QWidget*>(lbConnections),
                             static_cast<QWidget*>(btnNew), static_cast<QWidget*>(btnConnect),
                             static_cast<QWidget*>(btnWizard)})
        control->setEnabled(!editing);
    // Edit and Delete also need a selected name, so they stay off while the list has no current
    // row.
    btnEdit->setEnabled(!editing && !SelectedName().empty());
    btnDelete->setEnabled(!editing && !SelectedName().empty());
    // Hides the first tab of pcMain while editing, which keeps the user on this page until the
    // edit is accepted or cancelled.
    pcMain->setTabVisible(0, !editing);
    // Runs last because it reads the editMode_ just set.
    UpdateAccountFields();
}

void TformConfig::UpdateAccountFields() {
    // The user and password fields are editable only in an edit mode with anonymous login
    // unchecked.
    const bool enabled = editMode_ != Browsing && !cbAnonymous->isChecked();
    editUser->setEnabled(enabled);
    editPassword->setEnabled(enabled);
}

std::string TformConfig::SelectedName() const {
    const QListWidgetItem* item = lbConnections->currentItem();
    // An empty string means no current row; every caller treats it as no selection.
    return item == nullptr ? std::string() : item->text().toStdString();
}

void TformConfig::SelectName(const std::string& name) {
    // Matches exactly and with case; when the name is absent, the current row stays as it was.
    const QList<QListWidgetItem*> found = lbConnections->findItems(Q(name), Qt::MatchExactly);
    if (!found.isEmpty())
        lbConnections->setCurrentItem(found.front());
}

// takeItem only detaches the item from the list, so each match is deleted here.
void TformConfig::RemoveFromList(const std::string& name) {
    for (QListWidgetItem* item : lbConnections->findItems(Q(name), Qt::MatchExactly))
        delete lbConnections->takeItem(lbConnections->row(item));
}

// Ignored while editing, so a row change during an edit, such as the row OnAccept adds, does not
// overwrite what was typed.
void TformConfig::ShowSelectedDefinition() {
    if (editMode_ != Browsing)
        return;
    const std::string name = SelectedName();
    btnEdit->setEnabled(!name.empty());
    btnDelete->setEnabled(!name.empty());
    if (name.empty()) {
        ClearEditor();
        return;
    }
    ConnectionDetails record;
    // The result of LoadConnection is not checked; the editor shows whatever the record holds
    // afterwards.
    LoadConnection(name, record);
    ShowDefinition(record);
}

void TformConfig::ShowDefinition(const ConnectionDetails& record) {
    editName->setText(Q(record.Name));
    editServer->setText(Q(record.Server));
    cbAnonymous->setChecked(record.Anonymous);
    editUser->setText(Q(record.User));
    editPassword->setText(Q(record.Password));
    editComment->setText(Q(record.Comment));
    editRemoteFolder->setText(Q(record.RemoteFolder));
    editLocalFolder->setText(Q(record.LocalFolder));
    editPort->setText(QString::number(record.Port));
    editConnectTimeout->setText(QString::number(record.ConnectTimeout));
    editReadTimeout->setText(QString::number(record.ReadTimeout));
    editListOptions->setText(Q(record.ListOptions));
    editTZ->setText(QString::number(record.TZ));
    cbProxy->setChecked(record.Proxy);
    cbPassive->setChecked(record.Passive);
    cbReadOnly->setChecked(record.ReadOnly);
    cbHiSpeed->setChecked(record.HiSpeed);
    cbAppend->setChecked(record.Append);
    cbCheck->setChecked(record.Check);
    cbDST->setChecked(record.DST);
    cbListAttributes->setChecked(record.ListAttributes);
    cbListOwner->setChecked(record.ListOwner);
    // Encryption is stored as the combo index, so the order FillEncryptionChoices uses has to
    // match the stored values.
    cbEncryption->setCurrentIndex(record.Encryption);
}

// Used when the list has no selection; proxy, passive and encryption are left as they were.
void TformConfig::ClearEditor() {
    for (QLineEdit* field : {editName, editServer, editUser, editPassword, editComment, editRemoteFolder,
                             editLocalFolder, editPort, editListOptions})
        field->clear();
    editTZ->setText(StandardOffsetText());
    editConnectTimeout->setText("20");
    editReadTimeout->setText("60");
    cbAnonymous->setChecked(true);
    for (QCheckBox* box : {cbHiSpeed, cbReadOnly, cbAppend, cbCheck, cbDST, cbListAttributes, cbListOwner})
        box->setChecked(false);
}

// Leaves the name, server and account fields alone, so Set to Default on the Advanced tab resets
// only the settings on that tab.
void TformConfig::PutNewDefinitionValues() {
    for (QLineEdit* field : {editRemoteFolder, editLocalFolder, editComment, editListOptions})
        field->clear();
    editPort->setText("21");
    editReadTimeout->setText("60");
    editConnectTimeout->setText("20");
    editTZ->setText(StandardOffsetText());
    cbPassive->setChecked(true);
    cbHiSpeed->setChecked(false);
    cbReadOnly->setChecked(false);
    cbProxy->setChecked(false);
    cbAppend->setChecked(true);
    cbDST->setChecked(true);
    cbEncryption->setCurrentIndex(1);
}

// The name is read untrimmed, unlike the other text fields, so the saved name is the very text
// OnAccept checked. Fields that do not parse become 0, and ResumeSupported is always saved as
// false.
ConnectionDetails TformConfig::ReadEditor() const {
    ConnectionDetails record;
    record.Name = Text(editName);
    record.Server = Trimmed(editServer);
    record.User = Trimmed(editUser);
    record.Password = Trimmed(editPassword);
    record.RemoteFolder = Trimmed(editRemoteFolder);
    record.LocalFolder = Trimmed(editLocalFolder);
    record.Comment = Trimmed(editComment);
    record.ListOptions = Trimmed(editListOptions);
    record.Port = WholeNumber(editPort);
    record.ConnectTimeout = WholeNumber(editConnectTimeout);
    record.ReadTimeout = WholeNumber(editReadTimeout);
    record.TZ = ParseTimeZoneText(Trimmed(editTZ));
    record.Anonymous = cbAnonymous->isChecked();
    record.Proxy = cbProxy->isChecked();
    record.Passive = cbPassive->isChecked();
    record.ReadOnly = cbReadOnly->isChecked();
    record.HiSpeed = cbHiSpeed->isChecked();
    record.Append = cbAppend->isChecked();
    record.Check = cbCheck->isChecked();
    record.DST = cbDST->isChecked();
    record.ListAttributes = cbListAttributes->isChecked();
    record.ListOwner = cbListOwner->isChecked();
    record.Encryption = cbEncryption->currentIndex();
    record.ResumeSupported = false;
    return record;
}

// Clears the identity fields and applies the new-definition defaults before the mode change, so
// the editor never shows the previous definition as editable.
void TformConfig::OnNew() {
    for (QLineEdit* field : {editName, editServer, editUser, editPassword})
        field->clear();
    cbAnonymous->setChecked(true);
    PutNewDefinitionValues();
    SetEditMode(NewDefinition);
    pcEditor->setCurrentIndex(0);
    editName->setFocus();
}

// The editor already shows the selected definition from browsing; previousName_ keeps its name so
// OnAccept can detect a rename.
void TformConfig::OnEdit() {
    const std::string name = SelectedName();
    if (name.empty())
        return;
    editName->setText(Q(name));
    previousName_ = name;
    SetEditMode(EditingDefinition);
    if (pcEditor->currentIndex() == 0)
        editName->setFocus();
    else
        editRemoteFolder->setFocus();
}

// Acts only on the Advanced tab (index 1); on the Basic tab it does nothing.
void TformConfig::OnSetToDefault() {
    if (pcEditor->currentIndex() == 1)
        PutNewDefinitionValues();
}

// Reloads the selected definition, which drops the edits; after a cancelled New it shows the row
// that was selected before, or clears the editor if there is none.
void TformConfig::OnCancelEdit() {
    SetEditMode(Browsing);
    ShowSelectedDefinition();
}

void TformConfig::OnDelete() {
    const std::string name = SelectedName();
    if (name.empty() ||
        ShowMessage("Confirm", "Delete this connection?", MessageIcon::Question, MessageButtons::YesNo) !=
            MessageAnswer::Yes)
        return;
    // The old row keeps the selection in place: with 5 rows, deleting row 4 selects min(4, 3) = 3,
    // the new last row, while deleting row 1 selects the row that followed it.
    const int row = lbConnections->currentRow();
    DeleteConnection(name);
    RemoveFromList(name);
    if (lbConnections->count() > 0)
        lbConnections->setCurrentRow(std::min(row, lbConnections->count() - 1));
    ShowSelectedDefinition();
}

// Checks run in order: empty name, empty trimmed server, a fault from DefinitionNameFault, then a
// taken name for new definitions. Each failure focuses the field and stays in edit mode.
void TformConfig::OnAccept() {
    const std::string name = Text(editName);
    if (name.empty()) {
        Ui().Beep();
        editName->setFocus();
        return;
    }
    if (Trimmed(editServer).empty()) {
        Ui().Beep();
        editServer->setFocus();
        return;
    }
    if (const std::string fault = DefinitionNameFault(name); !fault.empty()) {
        ErrorBox(fault);
        editName->setFocus();
        return;
    }
    // A name counts as taken only when its stored Server value is non-empty; only new definitions
    // are checked here.
    if (editMode_ == NewDefinition && !ConnectionStore().ReadString(name, "Server", "").empty()) {
        ErrorBox("This connection name is already in use");
        editName->setFocus();
        return;
    }
    const bool renamed = editMode_ == EditingDefinition && name != previousName_;
    // A rename in letter case only must drop the old section first, or the store would keep its
    // name; any other rename drops it only once the new one is stored.
    const bool caseOnly = renamed && AsciiUpper(name) == AsciiUpper(previousName_);
    // Renaming Home to HOME deletes Home before saving. Renaming Home to Work saves Work first and
    // deletes Home afterwards, so a failed save leaves Home stored.
    if (caseOnly)
        DeleteConnection(previousName_);
    std::string failure;
    if (!SaveConnection(ReadEditor(), &failure)) {
        ErrorBox(failure);
        return;
    }
    if (renamed) {
        if (!caseOnly)
            DeleteConnection(previousName_);
        // Matches the old spelling exactly, so after a case-only rename only the old row is
        // removed.
        RemoveFromList(previousName_);
    }
    // Adds a row only for a name not yet listed; an edit that keeps the name reuses its row.
    if (lbConnections->findItems(Q(name), Qt::MatchExactly).isEmpty())
        lbConnections->addItem(Q(name));
    // Warns when the saved definition has the same name as currentDefinition_.
    if (currentDefinition_ != nullptr && currentDefinition_->Name == name)
        WarningBox("You must reconnect to apply new connection settings");
    // Browsing has to be restored before SelectName, because ShowSelectedDefinition ignores row
    // changes while editing.
    SetEditMode(Browsing);
    SelectName(name);
    ShowSelectedDefinition();
}

void TformConfig::OnConnect() {
    const std::string name = SelectedName();
    if (name.empty())
        return;
    // accept() closes the dialog as Accepted, and chosenConnection_ keeps the name for after it
    // closes.
    chosenConnection_ = name;
    accept();
}

// Returns false when the wizard is cancelled. Otherwise it adds the wizard's name to the list if
// missing, then selects and loads it like any other row.
bool TformConfig::RunWizard() {
    TWizardForm wizard(this);
    // OnWizardPicture is copied into each wizard, so the hook in effect when the wizard opens is
    // the one it uses.
    wizard.OnPictureClicked = OnWizardPicture;
    if (Dialogs().ExecDialog(wizard) != QDialog::Accepted)
        return false;
    const std::string name = wizard.ConnectionName();
    if (lbConnections->findItems(Q(name), Qt::MatchExactly).isEmpty())
        lbConnections->addItem(Q(name));
    SelectName(name);
    ShowSelectedDefinition();
    return true;
}

void TformConfig::BrowseLocalFolder() {
    const std::string current = Trimmed(editLocalFolder);
    // An empty field starts the folder chooser in the home folder; a cancelled choice leaves the
    // field unchanged.
    const std::optional<std::string> chosen =
        ChooseFolder("Select Initial Local Folder", current.empty() ? QDir::homePath().toStdString() : current);
    if (chosen)
        editLocalFolder->setText(Q(*chosen));
}

// Runs on every editingFinished and writes the text back even when no scheme was stripped.
void TformConfig::ServerFieldLeft() { editServer->setText(Q(StripFtpScheme(Text(editServer)))); }

// Accepts 1 to 65535; anything else, such as empty text or 70000, shows the error, focuses the
// field and puts back 21.
void TformConfig::PortFieldLeft() {
    int port = 0;
    // A port beyond 65535 or below 1 reaches no server either.
    if (ParseInteger(Text(editPort), port) && port > 0 && port < 65536)
        return;
    ErrorBox("Port must be a valid number");
    editPort->setFocus();
    editPort->setText("21");
}

// A result of 0 (empty, non-numeric or "0") shows the message and puts back resetValue. Any other
// value below the minimum is raised silently: 3 in the connect timeout becomes 5.
void TformConfig::TimeoutFieldLeft(QLineEdit* field, int minimum, const char* resetValue, const char* message) {
    const int seconds = WholeNumber(field);
    if (seconds == 0) {
        ErrorBox(message);
        field->setFocus();
        field->setText(resetValue);
    } else if (seconds < minimum) {
        field->setText(QString::number(minimum));
    }
}
