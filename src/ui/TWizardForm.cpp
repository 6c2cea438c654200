/*
 * Builds the new-connection wizard from five RulePage pages, each with its own completeness rule
 * that QWizard asks before enabling Next or Finish. Field signals call Recheck so that rule is
 * re-read as the user types. validateCurrentPage adds a name check against DefinitionNameFault and
 * the connection store when leaving the name page. accept writes the definition through
 * StoreConnection and closes only if every write succeeded. Callers read the result afterwards
 * through ConnectionName.
 */
#include "ui/TWizardForm.h"

#include "config/ConfigStores.h"
#include "config/DefinitionName.h"
#include "config/FtpAddress.h"
#include "config/Scramble.h"
#include "facade/UiFacade.h"
#include "ui/ClickAction.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A page whose completeness is a rule of its fields.
class RulePage : public QWizardPage {
public:
    // With no rule the page is always complete; the intro and finished pages are built this way.
    explicit RulePage(std::function<bool()> complete = {}) : complete_(std::move(complete)) {}
    bool isComplete() const override { return !complete_ || complete_(); }
    // QWizard re-reads isComplete only after completeChanged is emitted, so without this the Next
    // button would not follow the fields.
    void Recheck() { emit completeChanged(); }

private:
    std::function<bool()> complete_;
};

// Every page gets a QVBoxLayout with the word-wrapped explanation first; AddField and the
// constructor append below it.
RulePage* NewPage(const char* name, const char* title, const char* text, std::function<bool()> complete = {}) {
    auto* page = new RulePage(std::move(complete));
    page->setObjectName(name);
    page->setTitle(title);
    auto* layout = new QVBoxLayout(page);
    auto* explanation = new QLabel(text);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    return page;
}

// The page must come from NewPage, since its layout is cast to QVBoxLayout; each call appends a
// separate one-row form beneath the earlier content.
QLineEdit* AddField(QWizardPage* page, const char* caption, const char* name) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    auto* fields = new QFormLayout;
    fields->addRow(caption, field);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(fields);
    return field;
}

// The cast holds because all five pages are made by NewPage.
void Recheck(QWizardPage* page) { static_cast<RulePage*>(page)->Recheck(); }

}  // namespace

TWizardForm::TWizardForm(QWidget* owner) : QWizard(owner) {
    setObjectName("WizardForm");
    setWindowTitle("Connection Wizard");
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setFixedSize(466, 333);

    pgIntro = NewPage("pgIntro", "Introduction",
                      "This wizard will help you to connect to a remote system.  It asks for a name for the "
                      "connection, the address of the server and your account on it, and stores them as a "
                      "connection that you can open again at any time.  Click Next to begin.");
    imgPicture = new QLabel;
    imgPicture->setObjectName("imgPicture");
    imgPicture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(48, 48));
    imgPicture->setCursor(Qt::PointingHandCursor);
    imgPicture->setToolTip("Visit the Parvane web site");
    // OnPictureClicked is read at click time, so it can be set after construction; while it is
    // unset the click does nothing.
    OnLeftClick(imgPicture, [this] {
        if (OnPictureClicked)
            OnPictureClicked();
    });
    pgIntro->layout()->addWidget(imgPicture);

    pgName = NewPage("pgName", "Connection Name",
                     "The stored settings for each connection that you create are given a friendly name.  Choose a "
                     "name that tells you which server it is, such as 'Home page' or 'Company files'; it appears in "
                     "the connection lists.",
                     [this] { return !editName->text().isEmpty(); });
    editName = AddField(pgName, "Connection name", "editName");

    pgAddress = NewPage("pgAddress", "Server Address",
                        "A 'Server' is the name given to a remote computer that allows you to connect to it to "
                        "provide access to its resources.  Type its name, such as 'ftp.example.com', or its IP "
                        "address, such as '192.168.1.20'.",
                        [this] { return !editServer->text().isEmpty(); });
    editServer = AddField(pgAddress, "Server address (or IP address)", "editServer");

    pgAccount = NewPage("pgAccount", "Account Details",
                        "Normally, you will need to provide a User-Name and a Password in order to access the "
                        "Server.  Public servers often allow anonymous access instead: tick the box and no user "
                        "name or password is needed.",
                        [this] { return cbAnon->isChecked() || !editUser->text().isEmpty(); });
    cbAnon = new QCheckBox("Anonymous Access");
    cbAnon->setObjectName("cbAnon");
    cbAnon->setToolTip("Tick this if your Server doesn't require you to login");
    pgAccount->layout()->addWidget(cbAnon);
    editUser = AddField(pgAccount, "Username", "editUser");
    editUser->setToolTip("Enter the username for the FTP server");
    editPassword = AddField(pgAccount, "Password", "editPassword");
    cbHide = new QCheckBox("Hide Typing");
    cbHide->setObjectName("cbHide");
    cbHide->setToolTip("Prevent the password being seen here");
    pgAccount->layout()->addWidget(cbHide);

    pgDone = NewPage("pgDone", "Finished",
                     "You have now provided sufficient details to allow a normal connection to be established.  "
                     "Click Finish to store the connection; you can change its other settings later in the "
                     "Connections page of the Settings dialog.");

    // Pages get ids in this order, so the wizard runs intro, name, address, account, finished.
    for (QWizardPage* page : {pgIntro, pgName, pgAddress, pgAccount, pgDone})
        addPage(page);

    // The box starts unchecked, so this emits no toggled, and the toggled handlers are not
    // connected yet anyway; the account fields therefore start enabled.
    cbAnon->setChecked(false);
    cbHide->setChecked(true);
    // Set directly because the cbHide toggled handler below does not exist yet when the box is
    // ticked above.
    editPassword->setEchoMode(QLineEdit::Password);
    connect(editName, &QLineEdit::textChanged, this, [this] { Recheck(pgName); });
    connect(editServer, &QLineEdit::textChanged, this, [this] { Recheck(pgAddress); });
    connect(editUser, &QLineEdit::textChanged, this, [this] { Recheck(pgAccount); });
    // Anonymous changes both which fields are usable and the account page's rule, so both are
    // refreshed.
    connect(cbAnon, &QCheckBox::toggled, this, [this] {
        UpdateAccountFields();
        Recheck(pgAccount);
    });
    connect(cbHide, &QCheckBox::toggled, this, [this](bool hide) {
        editPassword->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
    });
    // Leaving the server field replaces its text with StripFtpScheme's result; that setText emits
    // textChanged, which rechecks the address page.
    connect(editServer, &QLineEdit::editingFinished, this,
            [this] { editServer->setText(QString::fromStdString(StripFtpScheme(editServer->text().toStdString()))); });
}

std::string TWizardForm::ConnectionName() const { return editName->text().toStdString(); }

void TWizardForm::UpdateAccountFields() {
    const bool login = !cbAnon->isChecked();
    for (QWidget* field : {static_cast<QWidget*>(editUser), static_cast<QWidget*>(editPassword),
                           static_cast<QWidget*>(cbHide)})
        field->setEnabled(login);
}

// Runs when Next is pressed. For example, if a section "Home" already holds a non-empty Server,
// typing "Home" is refused, an error box is shown and focus returns to the name field.
bool TWizardForm::validateCurrentPage() {
    if (currentPage() == pgName) {
        const std::string name = ConnectionName();
        std::string refusal = DefinitionNameFault(name);
        // Only a non-empty Server value counts as in use: a section whose Server is missing or
        // empty is written over by Finish.
        if (refusal.empty() && !ConnectionStore().ReadString(name, "Server", "").empty())
            refusal = "This Connection Name is already in use, please try another!";
        if (!refusal.empty()) {
            ErrorBox(refusal);
            editName->setFocus();
            return false;
        }
    }
    return QWizard::validateCurrentPage();
}

// On a failed store the wizard stays open on the last page, so the user can retry Finish or
// cancel.
void TWizardForm::accept() {
    if (StoreConnection())
        QWizard::accept();
}

// Each write runs only while the earlier ones succeeded, so the first failure stops the rest.
bool TWizardForm::StoreConnection() {
    ConfigStore& store = ConnectionStore();
    const std::string name = ConnectionName();
    // Read before any write, so the cleanup below can tell a section this call created from one
    // that already had values.
    const bool existed = !store.ReadSectionValues(name).empty();
    const bool anonymous = cbAnon->isChecked();
    bool ok = store.WriteString(name, "Server", editServer->text().toStdString());
    ok = ok && store.WriteBool(name, "Anonymous", anonymous);
    // An anonymous definition stores empty user and password; otherwise both are passed through
    // ScrambleText before storing.
    ok = ok && store.WriteString(name, "User", anonymous ? "" : ScrambleText(editUser->text().toStdString()));
    ok = ok && store.WriteString(name, "Password", anonymous ? "" : ScrambleText(editPassword->text().toStdString()));
    ok = ok && store.WriteString(name, "Folder", "");
    // The remaining keys get fixed values: empty folder, port 21, timeout 30 and passive mode on.
    ok = ok && store.WriteString(name, "Port", "21");
    ok = ok && store.WriteString(name, "Timeout", "30");
    ok = ok && store.WriteBool(name, "Passive", true);
    if (ok)
        return true;
    // The store's LastError is shown before the section is erased, so it reports the failing write
    // and not the erase.
    ErrorBox("Failed to save connection '" + name + "' - " + store.LastError());
    // A definition the wizard began must not stay half-written.
    if (!existed)
        store.EraseSection(name);
    return false;
}
