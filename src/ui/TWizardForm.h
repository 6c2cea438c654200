#pragma once

#include <QWizard>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

// The new-connection wizard: five pages, each complete only when its field is filled in; Finish
// writes the definition to the connection store, Cancel writes nothing.
class TWizardForm : public QWizard {
    Q_OBJECT

public:
    explicit TWizardForm(QWidget* owner = nullptr);

    // The name of the definition written by Finish.
    std::string ConnectionName() const;
    // Opens the maker's page; the picture of the first page does nothing without it.
    std::function<void()> OnPictureClicked;

    QWizardPage* pgIntro = nullptr;
    QWizardPage* pgName = nullptr;
    QWizardPage* pgAddress = nullptr;
    QWizardPage* pgAccount = nullptr;
    QWizardPage* pgDone = nullptr;
    QLabel* imgPicture = nullptr;
    QLineEdit* editName = nullptr;
    QLineEdit* editServer = nullptr;
    QCheckBox* cbAnon = nullptr;
    QLineEdit* editUser = nullptr;
    QLineEdit* editPassword = nullptr;
    QCheckBox* cbHide = nullptr;

    bool validateCurrentPage() override;
    void accept() override;

private:
    void UpdateAccountFields();
    bool StoreConnection();
};
