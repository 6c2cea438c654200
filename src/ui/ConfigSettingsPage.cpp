/*
 * Builds the program-settings page of the configuration dialog: a group list on the left picks one
 * of four stacked panels of check boxes, text fields and lists. Every control writes into the
 * shared ProgramSettings the moment it changes, so there is no apply step. ShowSettingsValues
 * fills the controls from the settings, and UpdateSettingsStates enables the controls that depend
 * on others. Check boxes are generated from the kFlags table and found again by the object name
 * "cb" plus their key.
 */
#include "app/AppFolders.h"
#include "app/ToolTips.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "ui/ClickAction.h"
#include "ui/ExtendedHints.h"
#include "ui/TformConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The yes/no settings with a box on this page, by their key.
struct FlagControl {
    // The key is both the check box's object-name suffix and what FindFlag matches; get and set
    // are the setting's accessors.
    const char* key;
    const char* caption;
    bool (ProgramSettings::*get)() const;
    void (ProgramSettings::*set)(bool);
};

// Stringises the key and takes the getter of the same name and the setter prefixed Set. For
// example, PARVANE_FLAG(Tips, ...) yields {"Tips", ..., &ProgramSettings::Tips,
// &ProgramSettings::SetTips}.
#define PARVANE_FLAG(key, caption) {#key, caption, &ProgramSettings::key, &ProgramSettings::Set##key}
// Each entry needs a box made through AddFlag before ShowSettingsValues runs, since that method
// finds every box by name and uses it directly. The last entry is written out because its key,
// Prompt, differs from its accessors' names. In a caption, "&&" shows one ampersand rather than
// marking a shortcut key.
const FlagControl kFlags[] = {
    PARVANE_FLAG(Tips, "Enable hints"),
    PARVANE_FLAG(KeepSort, "Remember column sort order"),
    PARVANE_FLAG(ProgressDetails, "Always show progress form details"),
    PARVANE_FLAG(Network, "Show My Network Places"),
    PARVANE_FLAG(SizeInBytes, "Show file size in bytes"),
    PARVANE_FLAG(ConfirmForTZ, "Show server times corrected for time-zone"),
    PARVANE_FLAG(Welcome, "Show server welcome message"),
    PARVANE_FLAG(PromptROW, "Overwrite remote file"),
    PARVANE_FLAG(PromptROWNewer, "Only if newer"),
    PARVANE_FLAG(PromptLOW, "Overwrite local file"),
    PARVANE_FLAG(PromptLOWNewer, "Only if newer"),
    PARVANE_FLAG(PromptMove, "Move remote file/folder"),
    PARVANE_FLAG(PromptOpenRemote, "Open remote document"),
    PARVANE_FLAG(ConfirmReconnect, "Reconnect a session"),
    PARVANE_FLAG(PromptInstance, "Creating a new instance"),
    PARVANE_FLAG(ConfirmShortcuts, "Confirm rename or deletion of shortcuts"),
    PARVANE_FLAG(SpeedLimits, "Enabled"),
    PARVANE_FLAG(SoundDLEn, "Transfer complete sound"),
    PARVANE_FLAG(PreCalcSize, "Pre-calculate download size"),
    PARVANE_FLAG(DisableFilter, "Start session with filter disabled"),
    PARVANE_FLAG(OpenRemote, "Dbl-click to open remote documents"),
    PARVANE_FLAG(EmptyFolders, "Download empty folders"),
    PARVANE_FLAG(SetFileDateDL, "Set downloaded file date to server date"),
    PARVANE_FLAG(Decompress, "Decompress downloaded zips"),
    PARVANE_FLAG(NoShortcuts, "Do not upload shortcuts"),
    PARVANE_FLAG(LogListing, "Include List results in log pane"),
    PARVANE_FLAG(UseProxy, "Use proxy server"),
    {"Prompt", "Prompt for proxy username && password at login time", &ProgramSettings::ProxyPrompt,
     &ProgramSettings::SetProxyPrompt},
};
#undef PARVANE_FLAG

// Linear search by exact key, returning nullptr for an unknown key. AddFlag dereferences the
// result, so each key it is given must be in kFlags.
const FlagControl* FindFlag(const std::string& key) {
    for (const FlagControl& flag : kFlags) {
        if (key == flag.key)
            return &flag;
    }
    return nullptr;
}

// Index-aligned with kMethodDescriptions and with the combo's rows: the stored proxyMethod picks
// both the row and its description, so the two arrays must keep the same order and length.
const char* const kMethodNames[] = {"User@site",    "SITE command", "OPEN command",     "User Password",
                                    "Transparent",  "ProxyId@site", "User@Site Account"};
const char* const kMethodDescriptions[] = {
    "If not blank, sends the proxy username and optional password then sends username@hostname and optional "
    "password",
    "Sends the proxy username and optional password, sends 'SITE hostname', and the FTP client username and optional "
    "password",
    "Sends the proxy username and optional password, sends the 'OPEN hostname', and the FTP client username and "
    "optional password",
    "Sends 'USER user@proxyuser@hostname' followed by 'PASS pwd@proxypwd', or optionally 'PASS pwd'",
    "Sends the proxy username and optional password, followed by the FTP client username and optional password.",
    "Sends 'USER proxyuser@hostname' and optional password, followed by the FTP client username and optional "
    "password.",
    "Sends 'USER user@hostname proxyuser', 'PASS password', 'ACCOUNT proxypass'.",
};

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Keeps the trailing slash: "/usr/bin/vi" gives "/usr/bin/", and a name without any slash gives an
// empty string.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Stacks a caption label over a field and links them as buddies, so the caption's shortcut focuses
// the field. The field is also tagged with its help number.
QLineEdit* AddTextRow(QVBoxLayout* panel, const char* caption, const char* name, int helpNumber) {
    auto* label = new QLabel(caption);
    auto* field = new QLineEdit;
    field->setObjectName(name);
    label->setBuddy(field);
    SetHelpNumber(field, helpNumber);
    panel->addWidget(label);
    panel->addWidget(field);
    return field;
}

// Edits a text setting in place: the other parts see each change at once.
void BindText(QLineEdit* field, std::string ProgramSettings::*value) {
    // The connection uses the field as its context, so it ends when the field is destroyed. The
    // target is looked up through TheProgramSettings on every change.
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [value](const QString& text) { TheProgramSettings().*value = text.toStdString(); });
}

// Each call appends a page to the stack, so a panel's stack index is the order of its Build call.
QVBoxLayout* NewPanel(QStackedWidget* stack) {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    stack->addWidget(panel);
    return layout;
}

}  // namespace

QWidget* TformConfig::BuildSettingsPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    lbGroups = new QListWidget;
    lbGroups->setObjectName("lbGroups");
    // Row order must match the order in which the Build calls add their panels, since
    // ShowOptionGroup uses the row as the stack index.
    lbGroups->addItems({"Interface settings", "Confirmations", "Session settings", "Proxy Server"});
    lbGroups->setMaximumWidth(160);
    pnGroups = new QStackedWidget;
    pnGroups->setObjectName("pnGroups");
    layout->addWidget(lbGroups);
    layout->addWidget(pnGroups, 1);
    BuildInterfacePanel();
    BuildConfirmationsPanel();
    BuildSessionPanel();
    BuildProxyPanel();
    // Connected only after all four panels exist, so any row change has a page to show.
    connect(lbGroups, &QListWidget::currentRowChanged, this, &TformConfig::ShowOptionGroup);
    return page;
}

// Builds the box for a kFlags key, named "cb" plus the key so ShowSettingsValues can find it.
// Toggling writes through the entry's setter and then refreshes the dependent states, which reach
// widgets on every panel, so the box must only be toggled once all panels are built.
QCheckBox* TformConfig::AddFlag(QBoxLayout* panel, const char* key, int helpNumber) {
    const FlagControl* flag = FindFlag(key);
    auto* box = new QCheckBox(flag->caption);
    box->setObjectName(QString("cb") + key);
    SetHelpNumber(box, helpNumber);
    panel->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this, flag](bool on) {
        (TheProgramSettings().*(flag->set))(on);
        UpdateSettingsStates();
    });
    return box;
}

QWidget* TformConfig::BuildInterfacePanel() {
    QVBoxLayout* panel = NewPanel(pnGroups);
    panel->addWidget(new QLabel("Display font"));
    cbDisplayFont = new QComboBox;
    cbDisplayFont->setObjectName("cbDisplayFont");
    // The row index itself is stored as displayFont, so reordering these rows changes what stored
    // values mean.
    cbDisplayFont->addItems({"small (8 pt)", "medium (10 pt)", "large (12 pt)", "huge (14 pt)"});
    SetHelpNumber(cbDisplayFont, 49);
    panel->addWidget(cbDisplayFont);
    connect(cbDisplayFont, &QComboBox::currentIndexChanged, this,
            [](int index) { TheProgramSettings().displayFont = index; });

    auto* editorRow = new QHBoxLayout;
    editEditor = new QLineEdit;
    editEditor->setObjectName("editEditor");
    SetHelpNumber(editEditor, 35);
    auto* editorLabel = new QLabel("Editor");
    editorLabel->setBuddy(editEditor);
    panel->addWidget(editorLabel);
    btnBrowseEditor = new QPushButton("...");
    btnBrowseEditor->setObjectName("btnBrowseEditor");
    SetHelpNumber(btnBrowseEditor, 36);
    editorRow->addWidget(editEditor, 1);
    editorRow->addWidget(btnBrowseEditor);
    panel->addLayout(editorRow);
    BindText(editEditor, &ProgramSettings::editor);
    connect(btnBrowseEditor, &QPushButton::clicked, this, &TformConfig::BrowseEditor);

    panel->addWidget(new QLabel("Initial settings page"));
    cbInitialPage = new QComboBox;
    cbInitialPage->setObjectName("cbInitialPage");
    cbInitialPage->addItems({"Settings", "Connections", "Remember last"});
    SetHelpNumber(cbInitialPage, 39);
    panel->addWidget(cbInitialPage);
    connect(cbInitialPage, &QComboBox::currentIndexChanged, this,
            [](int index) { TheProgramSettings().initialPage = index; });

    // Tips gets a second handler besides the one AddFlag adds, which switches tooltips on or off
    // at once.
    connect(AddFlag(panel, "Tips", 34), &QCheckBox::toggled, this, [](bool on) { SetToolTipsEnabled(on); });
    AddFlag(panel, "KeepSort", 28);
    AddFlag(panel, "ProgressDetails", 22);
    AddFlag(panel, "Network", 47);
    AddFlag(panel, "SizeInBytes", 48);
    AddFlag(panel, "ConfirmForTZ", 26);
    AddFlag(panel, "Welcome", 13);
    panel->addStretch();
    // The layout's parent is the page NewPanel added to the stack.
    return panel->parentWidget();
}

QWidget* TformConfig::BuildConfirmationsPanel() {
    QVBoxLayout* panel = NewPanel(pnGroups);
    // Puts a prompt box and its "Only if newer" box on one row; UpdateSettingsStates enables the
    // second only while the first is set.
    const auto withNewer = [&](const char* key, int help, const char* newerKey, int newerHelp) {
        auto* row = new QHBoxLayout;
        panel->addLayout(row);
        QCheckBox* box = AddFlag(row, key, help);
        QCheckBox* newer = AddFlag(row, newerKey, newerHelp);
        row->addStretch();
        return std::pair{box, newer};
    };
    // std::tie assigns the pair into the two member pointers that UpdateSettingsStates later
    // enables.
    std::tie(cbPromptROW, cbPromptROWNewer) = withNewer("PromptROW", 7, "PromptROWNewer", 32);
    std::tie(cbPromptLOW, cbPromptLOWNewer) = withNewer("PromptLOW", 8, "PromptLOWNewer", 31);
    AddFlag(panel, "PromptMove", 9);
    AddFlag(panel, "PromptOpenRemote", 33);
    AddFlag(panel, "ConfirmReconnect", 25);
    AddFlag(panel, "PromptInstance", 40);
    AddFlag(panel, "ConfirmShortcuts", 23);
    panel->addStretch();
    return panel->parentWidget();
}

QWidget* TformConfig::BuildSessionPanel() {
    QVBoxLayout* panel = NewPanel(pnGroups);
    editStartup = AddTextRow(panel, "Connect session at startup", "editStartup", 30);
    BindText(editStartup, &ProgramSettings::startup);
    editText = AddTextRow(panel, "Text file extensions (ext;ext;ext)", "editText", 6);
    BindText(editText, &ProgramSettings::text);
    // On leaving the field, its text is replaced by the normalised form; that setText reaches the
    // binding, so the normalised text is what gets stored.
    connect(editText, &QLineEdit::editingFinished, this,
            [this] { editText->setText(Q(ProgramSettings::NormalisedTextExtensions(editText->text().toStdString()))); });
    editAnon = AddTextRow(panel, "Email address for anonymous login", "editAnon", 1);
    BindText(editAnon, &ProgramSettings::anon);

    auto* limits = new QGroupBox("Speed limits");
    auto* limitsLayout = new QHBoxLayout(limits);
    // SpeedLimits enables the two limit fields and the unit label through UpdateSettingsStates.
    cbSpeedLimits = AddFlag(limitsLayout, "SpeedLimits", 3);
    const auto limitField = [&](const char* caption, const char* name, int help, std::string ProgramSettings::*value) {
        auto* field = new QLineEdit;
        field->setObjectName(name);
        field->setMaximumWidth(60);
        SetHelpNumber(field, help);
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        limitsLayout->addWidget(label);
        limitsLayout->addWidget(field);
        BindText(field, value);
        // Uses the same normalise-on-leave step as the extensions field.
        connect(field, &QLineEdit::editingFinished, this,
                [field] { field->setText(Q(ProgramSettings::NormalisedSpeedLimit(field->text().toStdString()))); });
        return field;
    };
    editDownLimit = limitField("Download", "editDownLimit", 4, &ProgramSettings::downLimit);
    editUpLimit = limitField("Upload", "editUpLimit", 5, &ProgramSettings::upLimit);
    lblKBps = new QLabel("kBps");
    limitsLayout->addWidget(lblKBps);
    panel->addWidget(limits);

    auto* soundRow = new QHBoxLayout;
    panel->addLayout(soundRow);
    cbSoundDLEn = AddFlag(soundRow, "SoundDLEn", 19);
    editSoundDL = new QLineEdit;
    editSoundDL->setObjectName("editSoundDL");
    // Read-only so the path comes from the chooser; the binding still stores each text BrowseSound
    // sets.
    editSoundDL->setReadOnly(true);
    SetHelpNumber(editSoundDL, 20);
    // Chosen, not typed: a click opens the chooser.
    OnLeftClick(editSoundDL, [this] { BrowseSound(); });
    BindText(editSoundDL, &ProgramSettings::soundDL);
    btnBrowseSound = new QPushButton("...");
    btnBrowseSound->setObjectName("btnBrowseSound");
    SetHelpNumber(btnBrowseSound, 21);
    connect(btnBrowseSound, &QPushButton::clicked, this, &TformConfig::BrowseSound);
    soundRow->addWidget(editSoundDL, 1);
    soundRow->addWidget(btnBrowseSound);

    AddFlag(panel, "PreCalcSize", 11);
    AddFlag(panel, "DisableFilter", 12);
    AddFlag(panel, "OpenRemote", 15);
    AddFlag(panel, "EmptyFolders", 29);
    AddFlag(panel, "SetFileDateDL", 27);
    AddFlag(panel, "Decompress", 14);
    AddFlag(panel, "NoShortcuts", 24);
    AddFlag(panel, "LogListing", 52);
    panel->addStretch();
    return panel->parentWidget();
}

QWidget* TformConfig::BuildProxyPanel() {
    QVBoxLayout* panel = NewPanel(pnGroups);
    // UseProxy enables the method list, server, port and Prompt box; username and password need
    // UseProxy with Prompt unset.
    cbUseProxy = AddFlag(panel, "UseProxy", 301);
    panel->addWidget(new QLabel("Method"));
    cbProxyMethod = new QComboBox;
    cbProxyMethod->setObjectName("cbProxyMethod");
    for (const char* name : kMethodNames)
        cbProxyMethod->addItem(name);
    SetHelpNumber(cbProxyMethod, 302);
    panel->addWidget(cbProxyMethod);
    // A method change stores the index and redraws the description.
    connect(cbProxyMethod, &QComboBox::currentIndexChanged, this, [this](int index) {
        TheProgramSettings().proxyMethod = index;
        UpdateSettingsStates();
    });
    lblMethodDescription = new QLabel;
    lblMethodDescription->setObjectName("lblMethodDescription");
    lblMethodDescription->setWordWrap(true);
    panel->addWidget(lblMethodDescription);
    editProxyServer = AddTextRow(panel, "Proxy server address", "editProxyServer", 303);
    BindText(editProxyServer, &ProgramSettings::proxyServer);
    editProxyPort = AddTextRow(panel, "Port", "editProxyPort", 304);
    BindText(editProxyPort, &ProgramSettings::proxyPort);
    cbProxyPrompt = AddFlag(panel, "Prompt", 305);
    editProxyUser = AddTextRow(panel, "Proxy username", "editProxyUser", 306);
    BindText(editProxyUser, &ProgramSettings::proxyUser);
    editProxyPassword = AddTextRow(panel, "Proxy password", "editProxyPassword", 307);
    // Masked on screen only; the binding still stores the text as typed.
    editProxyPassword->setEchoMode(QLineEdit::Password);
    BindText(editProxyPassword, &ProgramSettings::proxyPassword);
    auto* note = new QLabel("Most users are unlikely to require any settings on this page other than to ensure that "
                            "\"Use proxy server\" is not checked.\r\n\r\n");
    note->setWordWrap(true);
    panel->addWidget(note);
    panel->addStretch();
    return panel->parentWidget();
}

void TformConfig::ShowSettingsValues() {
    const ProgramSettings& settings = TheProgramSettings();
    for (const FlagControl& flag : kFlags)
        findChild<QCheckBox*>(QString("cb") + flag.key)->setChecked((settings.*(flag.get))());
    // Copies first: filling one field writes it back into the settings.
    const ProgramSettings shown = settings;
    editEditor->setText(Q(shown.editor));
    editStartup->setText(Q(shown.startup));
    editText->setText(Q(shown.text));
    editAnon->setText(Q(shown.anon));
    editDownLimit->setText(Q(shown.downLimit));
    editUpLimit->setText(Q(shown.upLimit));
    editSoundDL->setText(Q(shown.soundDL));
    editProxyServer->setText(Q(shown.proxyServer));
    editProxyPort->setText(Q(shown.proxyPort));
    editProxyUser->setText(Q(shown.proxyUser));
    editProxyPassword->setText(Q(shown.proxyPassword));
    // An index outside the list selects no row; for example, displayFont 7 with four rows gives
    // -1. That selection change writes -1 into the settings, so the stored values are put back
    // below.
    cbDisplayFont->setCurrentIndex(shown.displayFont >= 0 && shown.displayFont < cbDisplayFont->count() ? shown.displayFont : -1);
    cbInitialPage->setCurrentIndex(shown.initialPage >= 0 && shown.initialPage < cbInitialPage->count() ? shown.initialPage : -1);
    cbProxyMethod->setCurrentIndex(shown.proxyMethod >= 0 && shown.proxyMethod < cbProxyMethod->count() ? shown.proxyMethod : -1);
    // A value no list holds stays as stored.
    TheProgramSettings().displayFont = shown.displayFont;
    TheProgramSettings().initialPage = shown.initialPage;
    TheProgramSettings().proxyMethod = shown.proxyMethod;
    UpdateSettingsStates();
}

void TformConfig::UpdateSettingsStates() {
    const ProgramSettings& settings = TheProgramSettings();
    // The sound field and its browse button follow the SoundDLEn box.
    editSoundDL->setEnabled(settings.SoundDLEn());
    btnBrowseSound->setEnabled(settings.SoundDLEn());
    for (QWidget* limit : {static_cast<QWidget*>(editDownLimit), static_cast<QWidget*>(editUpLimit),
                           static_cast<QWidget*>(lblKBps)})
        limit->setEnabled(settings.SpeedLimits());
    for (QWidget* proxy : {static_cast<QWidget*>(cbProxyMethod), static_cast<QWidget*>(editProxyServer),
                           static_cast<QWidget*>(editProxyPort), static_cast<QWidget*>(cbProxyPrompt)})
        proxy->setEnabled(settings.UseProxy());
    editProxyUser->setEnabled(settings.UseProxy() && !settings.ProxyPrompt());
    editProxyPassword->setEnabled(settings.UseProxy() && !settings.ProxyPrompt());
    const int method = settings.proxyMethod;
    // A description appears only while the proxy is on and the method lies within the table, 0 to
    // 6.
    const bool described = settings.UseProxy() && method >= 0 && method < static_cast<int>(std::size(kMethodDescriptions));
    lblMethodDescription->setText(described ? kMethodDescriptions[method] : "");
    cbPromptROWNewer->setEnabled(settings.PromptROW());
    cbPromptLOWNewer->setEnabled(settings.PromptLOW());
}

void TformConfig::ShowOptionGroup(int group) {
    // A row outside the stack, such as -1 when the list has no current row, shows the first panel.
    pnGroups->setCurrentIndex(group >= 0 && group < pnGroups->count() ? group : 0);
}

void TformConfig::BrowseEditor() {
    const std::string current = editEditor->text().trimmed().toStdString();
    // Starts in the folder of an absolute path already typed, else the program folder; rfind with
    // start 0 only tests whether the first character is a slash.
    const std::string folder = current.rfind('/', 0) == 0 ? FolderOf(current) : ProgramFolder();
    const std::vector<std::string> chosen =
        Ui().ChooseFiles({FileDialogMode::OpenFile, "Select editor", folder, {}, "All files (*)", {}});
    // A cancelled chooser returns nothing and leaves the field as it was.
    if (!chosen.empty())
        editEditor->setText(Q(chosen.front()));
}

void TformConfig::BrowseSound() {
    const std::string current = editSoundDL->text().toStdString();
    // An empty field starts in the sounds folder under the program folder; a name without a slash
    // gives an empty folder.
    const std::string folder = current.empty() ? ProgramFolder() + "sounds" : FolderOf(current);
    const std::vector<std::string> chosen = Ui().ChooseFiles(
        {FileDialogMode::OpenFile, "Select sound file", folder, {}, "Sounds (*.wav *.ogg *.oga);;All files (*)", "wav"});
    if (!chosen.empty())
        editSoundDL->setText(Q(chosen.front()));
}
