#pragma once

#include <QDialog>

#include <string>

class QPushButton;

// A small non-modal notice for an editor that returned at once (it handed the file to a running
// instance of itself): the user says here when the editing is finished.
class TformEditing : public QDialog {
    Q_OBJECT

public:
    TformEditing(const std::string& fileName, QWidget* parent);

    QPushButton* btnFinished = nullptr;
};
