#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QBoxLayout;
struct ConnectionDetails;

// The settings dialog object. It lives for the whole run, hidden until the settings command shows
// it: created before the main window, it loads the program settings; destroyed after the message
// loop, it saves them. The program settings are edited in place; a connection definition is edited
// in an edit mode of its own and stored only by "Accep&t".
class TformConfig : public QDialog {
    Q_OBJECT

public:
    enum EditMode { Browsing = 0, NewDefinition = 1, EditingDefinition = 2 };

    explicit TformConfig(QWidget* parent = nullptr);
    ~TformConfig() override;

    // Re-reads the settings, shows them and applies what depends on them.
    void LoadSettings();
    // Writes the settings; a failure is logged and shown as "Failed to save program settings - ...".
    static bool SaveSettings();
    // Fills the definition list from the connection store.
    void ListConnections();

    // Before each showing: the initial page, the first option group, the first definition.
    void PrepareSettingsDialog();
    // Shows the dialog modally, centred on owner; current is the definition of the open connection
    // (for the reconnect warning) or null. Saves the settings when it closes.
    int ShowSettingsDialog(const ConnectionDetails* current, QWidget* owner = nullptr);
    void PreselectConnection(const std::string& name);
    // True when "&Connect" chose a definition; it is loaded into record (when given) and forgotten.
    bool TakeChosenConnection(ConnectionDetails* record);
    // The new-connection wizard; on success the new definition is listed, selected and shown.
    bool RunWizard();
    // How the wizard's picture opens the maker's page; installed by the main window.
    std::function<void()> OnWizardPicture;

    int CurrentEditMode() const { return editMode_; }

    QTabWidget* pcMain = nullptr;
    QPushButton* btnClose = nullptr;

    // ---- Page "Settings": src/ui/ConfigSettingsPage.cpp ----
    QListWidget* lbGroups = nullptr;
    QStackedWidget* pnGroups = nullptr;
    QComboBox* cbDisplayFont = nullptr;
    QLineEdit* editEditor = nullptr;
    QPushButton* btnBrowseEditor = nullptr;
    QComboBox* cbInitialPage = nullptr;
    QLineEdit* editStartup = nullptr;
    QLineEdit* editText = nullptr;
    QLineEdit* editAnon = nullptr;
    QCheckBox* cbSpeedLimits = nullptr;
    QLineEdit* editDownLimit = nullptr;
    QLineEdit* editUpLimit = nullptr;
    QLabel* lblKBps = nullptr;
    QCheckBox* cbSoundDLEn = nullptr;
    QLineEdit* editSoundDL = nullptr;
    QPushButton* btnBrowseSound = nullptr;
    QCheckBox* cbPromptROW = nullptr;
    QCheckBox* cbPromptROWNewer = nullptr;
    QCheckBox* cbPromptLOW = nullptr;
    QCheckBox* cbPromptLOWNewer = nullptr;
    QCheckBox* cbUseProxy = nullptr;
    QComboBox* cbProxyMethod = nullptr;
    QLabel* lblMethodDescription = nullptr;
    QLineEdit* editProxyServer = nullptr;
    QLineEdit* editProxyPort = nullptr;
    QCheckBox* cbProxyPrompt = nullptr;
    QLineEdit* editProxyUser = nullptr;
    QLineEdit* editProxyPassword = nullptr;

    // ---- Page "Connections": src/ui/ConnectionEditor.cpp ----
    QListWidget* lbConnections = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnWizard = nullptr;
    QTabWidget* pcEditor = nullptr;
    QLineEdit* editName = nullptr;
    QLineEdit* editServer = nullptr;
    QCheckBox* cbAnonymous = nullptr;
    QLineEdit* editUser = nullptr;
    QLineEdit* editPassword = nullptr;
    QLineEdit* editComment = nullptr;
    QLineEdit* editRemoteFolder = nullptr;
    QLineEdit* editLocalFolder = nullptr;
    QPushButton* btnBrowseLocal = nullptr;
    QLineEdit* editPort = nullptr;
    QLineEdit* editConnectTimeout = nullptr;
    QLineEdit* editReadTimeout = nullptr;
    QLineEdit* editListOptions = nullptr;
    QLineEdit* editTZ = nullptr;
    QCheckBox* cbProxy = nullptr;
    QCheckBox* cbPassive = nullptr;
    QCheckBox* cbReadOnly = nullptr;
    QCheckBox* cbHiSpeed = nullptr;
    QCheckBox* cbAppend = nullptr;
    QCheckBox* cbCheck = nullptr;
    QCheckBox* cbDST = nullptr;
    QCheckBox* cbListAttributes = nullptr;
    QCheckBox* cbListOwner = nullptr;
    QComboBox* cbEncryption = nullptr;
    QPushButton* btnAccept = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDefault = nullptr;
    // The "Advanced" sub-page, one row per field: a further option of a definition is one more row
    // (shown by ShowDefinition, read by ReadEditor; edit mode enables every field of the editor).
    QFormLayout* advancedFields = nullptr;

private:
    // Settings page.
    QWidget* BuildSettingsPage();
    QWidget* BuildInterfacePanel();
    QWidget* BuildConfirmationsPanel();
    QWidget* BuildSessionPanel();
    QWidget* BuildProxyPanel();
    QCheckBox* AddFlag(QBoxLayout* panel, const char* key, int helpNumber);
    void ShowSettingsValues();
    void UpdateSettingsStates();
    void ShowOptionGroup(int group);
    void BrowseEditor();
    void BrowseSound();

    // Connections page.
    QWidget* BuildConnectionsPage();
    QWidget* BuildBasicPage();
    QWidget* BuildAdvancedPage();
    void SetEditMode(int mode);
    void UpdateAccountFields();
    void ShowSelectedDefinition();
    void ShowDefinition(const ConnectionDetails& record);
    void ClearEditor();
    void PutNewDefinitionValues();
    ConnectionDetails ReadEditor() const;
    std::string SelectedName() const;
    void SelectName(const std::string& name);
    void RemoveFromList(const std::string& name);
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnAccept();
    void OnCancelEdit();
    void OnSetToDefault();
    void OnConnect();
    void BrowseLocalFolder();
    void ServerFieldLeft();
    void PortFieldLeft();
    void TimeoutFieldLeft(QLineEdit* field, int minimum, const char* resetValue, const char* message);

    int editMode_ = Browsing;
    std::string previousName_;
    const ConnectionDetails* currentDefinition_ = nullptr;
    std::string chosenConnection_;
};

// Created by the main routine; null while there is none (tests).
extern TformConfig* formConfig;
