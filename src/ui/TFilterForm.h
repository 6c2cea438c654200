#pragma once

#include "transfer/TransferFilter.h"

#include <QDialog>

#include <iterator>
#include <string>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;

// The dialog of the transfer filter. It is made once at start-up over the one filter the transfers
// ask, shows that filter's set, and at every close hands the controls' set to it and saves it in
// section "Default" of filter.ini.
class TFilterForm : public QDialog {
    Q_OBJECT

public:
    explicit TFilterForm(TransferFilter& filter, QWidget* owner = nullptr);

    TransferFilter& Filter() { return filter_; }
    // The set as the controls hold it now.
    FilterSettings ControlSettings() const;
    // Saves the set and hands it to the filter, however the dialog is closed.
    void done(int result) override;

    QCheckBox* cbFileMatch = nullptr;
    QLineEdit* editMatchMask = nullptr;
    QCheckBox* cbFileDontMatch = nullptr;
    QLineEdit* editDontMatchMask = nullptr;
    QCheckBox* cbSizeLess = nullptr;
    QLineEdit* editSizeLess = nullptr;
    QCheckBox* cbSizeGreater = nullptr;
    QLineEdit* editSizeGreater = nullptr;
    QCheckBox* cbWithExt = nullptr;
    QLineEdit* editWithExt = nullptr;
    QPushButton* btnWith = nullptr;
    QCheckBox* cbWithoutExt = nullptr;
    QLineEdit* editWithoutExt = nullptr;
    QPushButton* btnWithout = nullptr;
    QCheckBox* cbDate = nullptr;
    QGroupBox* grpDate = nullptr;
    QButtonGroup* mDateType = nullptr;
    QCheckBox* cbDateEarlier = nullptr;
    QLineEdit* editDateEarlier = nullptr;
    QCheckBox* cbDateLater = nullptr;
    QLineEdit* editDateLater = nullptr;
    QButtonGroup* mTZMethod = nullptr;
    QLineEdit* editTZ = nullptr;
    QCheckBox* cbCase = nullptr;
    QGroupBox* grpCase = nullptr;
    QButtonGroup* mCase = nullptr;
    QCheckBox* cbOverwrite = nullptr;
    QButtonGroup* mType = nullptr;
    QPushButton* btnClose = nullptr;
    // The "..." menu of both extension fields; it acts on the field whose button opened it.
    QMenu* mnuStdFilters = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildStdFiltersMenu();
    void ShowSettings(const FilterSettings& settings);
    // Which controls can be used follows the boxes and the two choices that open fields.
    void ApplyEnabling();
    void ReadStandardLists();
    void OpenStdFiltersMenu(QPushButton* button, QLineEdit* field);
    void LeaveSizeField(QLineEdit* field);
    void LeaveDateField(QLineEdit* field);

    TransferFilter& filter_;
    std::string standardLists_[std::size(kStandardExtensionLists)];
    QLineEdit* menuField_ = nullptr;
};
