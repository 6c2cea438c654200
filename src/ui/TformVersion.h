#pragma once

#include "update/VersionQuery.h"

#include <QDialog>

#include <string>

class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QShowEvent;
class QTimer;

// "Check Version Online": asks the version-check service once, half a second after the window
// appears, and shows the newest version with a link to its download page.
class TformVersion : public QDialog {
    Q_OBJECT

public:
    explicit TformVersion(QWidget* parent = nullptr);

    // Runs the request and shows its result; every failure ends in one message box.
    void Check();
    // The address the download link opens: the maker's web site until a check offers another.
    const std::string& DownloadUrl() const { return downloadUrl_; }

    // The request's time-outs and caps; tests shorten them.
    VersionQueryLimits limits;

    QLabel* Image = nullptr;
    QLabel* lbCurrent = nullptr;
    QLabel* lbAvailable = nullptr;
    QLabel* lbDownload = nullptr;
    QLabel* lblPleaseWait = nullptr;
    QPushButton* btnClose = nullptr;
    QTimer* oTimer = nullptr;

    static constexpr int kWidth = 534;
    static constexpr int kHeight = 133;
    static constexpr int kCheckDelayMs = 500;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QNetworkAccessManager* http_ = nullptr;
    std::string downloadUrl_;
};
