#pragma once

#include <QDialog>

#include <string>

class QListWidget;
class QPushButton;
class QWidget;

// The connection list: a compact pop-up from which the user picks the stored definition to open,
// or to edit (the Edit result).
class TformConnect : public QDialog {
    Q_OBJECT

public:
    static constexpr int EditResult = 6;

    // Lists the store's definitions in a font of fontSize points.
    TformConnect(QWidget* owner, int fontSize);

    std::string SelectedName() const;

    QListWidget* lbList = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnCancel = nullptr;
    QWidget* pnButtons = nullptr;
};

// Window height for names entries of itemHeight pixels above a button panel: the list's height plus
// its frame, at least 200 pixels, at most half the screen.
int ConnectionListHeight(int names, int itemHeight, int panelHeight, int screenHeight);
