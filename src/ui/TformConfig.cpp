/*
 * Builds the two-tab settings dialog and ties its life to the program settings store. The
 * constructor lists the stored definitions, loads the settings and starts in browsing mode, and
 * the destructor saves them. Each showing goes through ShowSettingsDialog, which clears any
 * earlier choice, runs the dialog modally and saves when it closes. A caller then asks
 * TakeChosenConnection whether a definition was chosen, and that call consumes the choice.
 */
#include "ui/TformConfig.h"

#include "app/ToolTips.h"
#include "config/Config.h"
#include "config/ConnectionDetails.h"
#include "facade/UiFacade.h"
#include "ui/QtDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TformConfig* formConfig = nullptr;

TformConfig::TformConfig(QWidget* parent) : QDialog(parent) {
    setObjectName("formConfig");
    setWindowTitle("Settings");
    setModal(true);
    pcMain = new QTabWidget;
    pcMain->setObjectName("pcMain");
    pcMain->addTab(BuildSettingsPage(), "Settings");
    pcMain->addTab(BuildConnectionsPage(), "Connections");
    btnClose = new QPushButton("Close");
    btnClose->setObjectName("btnClose");
    btnClose->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel("Right-click on any field for extended hints on its use"), 1);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMain, 1);
    layout->addLayout(bottom);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Records the tab in the program settings so a later load can restore it. Moving to the
    // Connections tab always reopens the editor's first sub-page.
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int page) {
        TheProgramSettings().lastPage = page;
        if (page == 1)
            pcEditor->setCurrentIndex(0);
    });
    ListConnections();
    LoadSettings();
    SetEditMode(Browsing);
}

TformConfig::~TformConfig() { SaveSettings(); }

void TformConfig::LoadSettings() {
    ::LoadSettings();
    const ProgramSettings& settings = TheProgramSettings();
    // The remembered tab is restored only when the initial-page setting is 2 and the remembered
    // tab is 0 or 1. PrepareSettingsDialog applies initial pages 0 and 1 itself.
    if (settings.initialPage == 2 && (settings.lastPage == 0 || settings.lastPage == 1))
        pcMain->setCurrentIndex(settings.lastPage);
    ShowSettingsValues();
    SetToolTipsEnabled(settings.Tips());
}

bool TformConfig::SaveSettings() {
    std::string failure;
    // On failure ::SaveSettings fills failure with the text to show. It is shown in a box here and
    // false is returned.
    if (::SaveSettings(&failure))
        return true;
    ErrorBox(failure, "Error");
    return false;
}

void TformConfig::PrepareSettingsDialog() {
    // Another instance or the wizard of the connect command may have changed the store.
    ListConnections();
    const int initialPage = TheProgramSettings().initialPage;
    if (initialPage == 0 || initialPage == 1)
        pcMain->setCurrentIndex(initialPage);
    lbGroups->setCurrentRow(0);
    ShowOptionGroup(0);
    if (lbConnections->count() > 0)
        lbConnections->setCurrentRow(0);
    ShowSelectedDefinition();
}

int TformConfig::ShowSettingsDialog(const ConnectionDetails* current, QWidget* owner) {
    currentDefinition_ = current;
    chosenConnection_.clear();
    SetEditMode(Browsing);
    ShowSettingsValues();
    ShowSelectedDefinition();
    if (owner != nullptr) {
        adjustSize();
        move(owner->geometry().center() - rect().center());
    }
    const int result = Dialogs().ExecDialog(*this);
    // Reset so the definition passed in is not held past this call.
    currentDefinition_ = nullptr;
    SaveSettings();
    return result;
}

void TformConfig::PreselectConnection(const std::string& name) {
    pcMain->setCurrentIndex(1);
    SelectName(name);
}

bool TformConfig::TakeChosenConnection(ConnectionDetails* record) {
    if (chosenConnection_.empty())
        return false;
    // With a null record the choice is still consumed and true returned, which only tells the
    // caller that a connection was chosen.
    if (record != nullptr)
        LoadConnection(chosenConnection_, *record);
    chosenConnection_.clear();
    return true;
}
