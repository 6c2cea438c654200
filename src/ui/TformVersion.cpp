/*
 * Builds the online version-check dialog and runs the check once the dialog is shown. A
 * non-spontaneous show starts a single-shot timer, and its timeout calls Check. Check posts the
 * query while a busy label and wait cursor show, then fills in the available version and, when the
 * reply gives one, a new download address. The picture and the download label both open web
 * addresses on a left click. The label's target starts at the maker host's root and is replaced
 * only by a successful check.
 */
#include "ui/TformVersion.h"

#include "app/DebugLog.h"
#include "app/TextTrim.h"
#include "app/VersionString.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "ui/ClickAction.h"
#include "ui/ProductPicture.h"
#include "update/HttpProxySetup.h"
#include "update/VersionCheckMessages.h"
#include "update/VersionReply.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

// Makes a named label with a hover hint. Plain-text format makes any markup in server texts show
// literally.
QLabel* ValueLabel(QWidget* parent, const char* name, const QString& hint) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // The texts come from a server: never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setToolTip(hint);
    return label;
}

}  // namespace

TformVersion::TformVersion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      downloadUrl_(HttpAddress(TheProgramSettings().makerHost, "/")) {
    setObjectName("formVersion");
    setWindowTitle("Check Version Online");
    setFixedSize(kWidth, kHeight);

    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setPixmap(ProductPicture());
    Image->setCursor(Qt::PointingHandCursor);
    OnLeftClick(Image, [] { OpenWebAddress(HttpAddress(TheProgramSettings().makerHost, "/")); });

    lbCurrent = ValueLabel(this, "lbCurrent", "The current version of this program");
    lbCurrent->setText(QString::fromStdString(VersionString()));
    lbAvailable = ValueLabel(this, "lbAvailable", "The newest available version");
    lbDownload = ValueLabel(this, "lbDownload", "Click here to open the download page");
    lbDownload->setText(QString::fromStdString(downloadUrl_));
    lbDownload->setStyleSheet("color: blue; text-decoration: underline;");
    lbDownload->setCursor(Qt::PointingHandCursor);
    OnLeftClick(lbDownload, [this] { OpenWebAddress(downloadUrl_); });

    lblPleaseWait = new QLabel("Contacting server, please be patient....", this);
    lblPleaseWait->setObjectName("lblPleaseWait");
    QFont bold = lblPleaseWait->font();
    bold.setBold(true);
    lblPleaseWait->setFont(bold);
    lblPleaseWait->hide();

    btnClose = new QPushButton("&Close", this);
    btnClose->setObjectName("btnClose");
    btnClose->setToolTip("Close this form");
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* facts = new QGridLayout;
    facts->setVerticalSpacing(2);
    facts->addWidget(new QLabel("Current version:", this), 0, 0);
    facts->addWidget(lbCurrent, 0, 1);
    facts->addWidget(new QLabel("Available version:", this), 1, 0);
    facts->addWidget(lbAvailable, 1, 1);
    facts->addWidget(new QLabel("Download URL:", this), 2, 0);
    facts->addWidget(lbDownload, 2, 1);
    facts->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblPleaseWait, 1);
    bottom->addWidget(btnClose);
    auto* right = new QVBoxLayout;
    right->addLayout(facts);
    right->addStretch();
    right->addLayout(bottom);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Image, 0, Qt::AlignTop);
    layout->addLayout(right, 1);

    http_ = new QNetworkAccessManager(this);
    oTimer = new QTimer(this);
    oTimer->setObjectName("oTimer");
    oTimer->setSingleShot(true);
    oTimer->setInterval(kCheckDelayMs);
    connect(oTimer, &QTimer::timeout, this, [this] {
        oTimer->stop();
        Check();
    });
}

void TformVersion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and do
    // not repeat the check. Only the application's own show starts the timer.
    if (!event->spontaneous())
        oTimer->start();
}

void TformVersion::Check() {
    SetupHTTPProxy(*http_);
    lblPleaseWait->show();
    // Lets the busy label paint before the request runs. User input is excluded, so no click acts
    // on the dialog meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard hides the label and restores the cursor on every exit: a refused reply, a missing
    // address, success and a caught exception.
    const auto restore = qScopeGuard([this] {
        lblPleaseWait->hide();
        QApplication::restoreOverrideCursor();
    });
    try {
        const std::string reply = PostVersionQuery(*http_, TheProgramSettings().versionCheckHost, limits);
        // A refused reply is logged trimmed and shown to the user. The fields keep their earlier
        // values.
        if (!IsVersionReplyAccepted(reply)) {
            LOG("Error: %s", Trim(reply).c_str());
            ErrorBox(RefusedReplyMessage(reply), kVersionCheckFailedCaption);
            return;
        }
        const AvailableVersion available = ReadVersionReply(reply);
        lbAvailable->setText(QString::fromStdString(available.version));
        // The version is shown even when the address is not usable, and in that case the old
        // download target stays.
        if (available.downloadAddress.empty()) {
            LOG("Error: the download address of the reply is not a plain host and path; it is not offered");
            return;
        }
        downloadUrl_ = available.downloadAddress;
        lbDownload->setText("Click here to download");
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        ErrorBox(RequestFailureMessage(ExceptionText(error)), kVersionCheckFailedCaption);
    }
}
