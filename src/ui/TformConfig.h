#pragma once

#include <QDialog>

class QListWidget;

// The settings dialog object. It lives for the whole run, hidden until the settings command shows
// it: created before the main window, it loads the program settings; destroyed after the message
// loop, it saves them.
class TformConfig : public QDialog {
    Q_OBJECT

public:
    explicit TformConfig(QWidget* parent = nullptr);
    ~TformConfig() override;

    // Re-reads the settings and applies what depends on them.
    void LoadSettings();
    // Writes the settings; a failure is logged and shown as "Failed to save program settings - ...".
    static bool SaveSettings();
    // Fills the connection list from the connection store.
    void ListConnections();

    QListWidget* lbConnections = nullptr;
};

// Created by the main routine; null while there is none (tests).
extern TformConfig* formConfig;
