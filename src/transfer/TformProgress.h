#pragma once

#include "transfer/TransferOperation.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class TProgressBar64;

// "Transfer Progress": the bars, counter and report of the running transfer operation. A tool
// window of the main window, so it stays above it; created once and reused for every operation.
class TformProgress : public QWidget {
    Q_OBJECT

public:
    explicit TformProgress(QWidget* owner = nullptr);

    // Shows the window afresh for a new operation.
    void Open(bool showDetails, bool fullSpeedOffered);
    // The operation ended: closes unless the details are showing, where "Close" waits for the user.
    void Finish();
    bool Finished() const { return finished_; }

    bool DetailsShown() const;
    void SetDetailsShown(bool shown);

    // The action word and the file it works on; the name is shortened at its end to fit.
    void SetAction(const std::string& action, const std::string& fileName);
    void SetFileName(const std::string& fileName);
    const std::string& FileName() const { return fileName_; }
    int AddReportLine(const std::string& text, ReportState state);
    void SetReportState(int line, ReportState state);
    ReportState ReportLineState(int line) const;
    // The activity dot: shown while a file moves, blinking with each progress step.
    void SetActivity(bool on);
    void BlinkActivity();
    bool ActivityOn() const { return activity_; }
    bool ActivityLit() const { return lit_; }
    void SetAbortEnabled(bool enabled);

    TProgressBar64* progFile = nullptr;
    TProgressBar64* progTotal = nullptr;
    QLabel* lblFileCaption = nullptr;
    QLabel* lblTotalCaption = nullptr;
    QLabel* lblAllFiles = nullptr;
    QLabel* lblRate = nullptr;
    QLabel* lblAction = nullptr;
    QLabel* lblCurrentFile = nullptr;
    QLabel* shpActivity = nullptr;
    QListWidget* lvReport = nullptr;
    QWidget* pnlDetails = nullptr;
    QPushButton* btnDetails = nullptr;
    QCheckBox* cbFullSpeed = nullptr;
    QPushButton* btnMinimise = nullptr;
    QPushButton* btnAbort = nullptr;
    QLabel* lblStorage = nullptr;
    QTimer* storageTimer = nullptr;

    static constexpr int kDetailsHeight = 160;
    static constexpr int kStorageShownMs = 20000;

signals:
    void abortClicked();
    void fullSpeedClicked(bool checked);
    void minimiseClicked();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildLayout();
    void ShowFileName();
    void ShowActivity();
    void OnButton();

    // Made once: loading an icon or parsing a style sheet costs more than a small file's transfer.
    std::array<QIcon, static_cast<int>(ReportState::Aborted) + 1> stateIcons_;
    QPixmap litDot_;
    QPixmap darkDot_;
    std::string fileName_;
    bool finished_ = true;
    bool activity_ = false;
    bool lit_ = false;
    bool scrollPending_ = false;
};
