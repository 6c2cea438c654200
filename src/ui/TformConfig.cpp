#include "ui/TformConfig.h"

#include "app/ToolTips.h"
#include "config/Config.h"
#include "config/ConnectionDetails.h"
#include "ui/UiFacade.h"

#include <QListWidget>
#include <QVBoxLayout>

TformConfig* formConfig = nullptr;

TformConfig::TformConfig(QWidget* parent) : QDialog(parent) {
    setObjectName("formConfig");
    setWindowTitle("Settings");
    lbConnections = new QListWidget(this);
    lbConnections->setObjectName("lbConnections");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbConnections);
    ListConnections();
    LoadSettings();
}

TformConfig::~TformConfig() { SaveSettings(); }

void TformConfig::LoadSettings() {
    ::LoadSettings();
    SetToolTipsEnabled(TheProgramSettings().Tips());
}

bool TformConfig::SaveSettings() {
    std::string failure;
    if (::SaveSettings(&failure))
        return true;
    ErrorBox(failure, "Error");
    return false;
}

void TformConfig::ListConnections() {
    lbConnections->clear();
    for (const std::string& name : ::ListConnections())
        lbConnections->addItem(QString::fromStdString(name));
}
