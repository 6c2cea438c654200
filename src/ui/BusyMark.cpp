/*
 * Marks the window busy while network work runs. BeginBusy and EndBusy nest through busyCounter_,
 * and ShowBusyState turns that count into busy_. It then swaps the folder labels for the blinking
 * please-wait label, pauses the alive-check timer and refreshes the remote commands.
 */
#include "ui/TFormFTP.h"

#include "ftp/TcpSocket.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

void TFormFTP::BeginBusy(bool abortable) {
    ++busyCounter_;
    // Only one override cursor level is ever pushed; later calls replace it instead of stacking,
    // so a single restore takes it off.
    if (cursorRemembered_) {
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorRemembered_ = true;
    }
    ShowBusyState(abortable);
}

void TFormFTP::EndBusy() {
    --busyCounter_;
    if (cursorRemembered_) {
        QApplication::restoreOverrideCursor();
        cursorRemembered_ = false;
    }
    ShowBusyState(false);
}

bool TFormFTP::IsBusy() const { return busy_ || remoteListChanging || transferActive; }

void TFormFTP::ShowBusyState(bool abortable) {
    busy_ = busyCounter_ > 0;
    SetNetworkWaitMode(busy_);
    // Events are handled before and after the widget changes so the changes are painted before the
    // caller continues.
    QCoreApplication::processEvents();
    lblPleaseWait->setVisible(busy_);
    lblCurrentFolder->setVisible(!busy_);
    lbCurrentFolder->setVisible(!busy_);
    if (busy_) {
        pleaseWaitBlink_->start();
    } else {
        pleaseWaitBlink_->stop();
    }
    if (busy_) {
        oTimerAliveCheck->stop();
    } else if (IsConnected()) {
        oTimerAliveCheck->start();
    }
    UpdateRemoteCommands();
    btnAbort->setVisible(busy_ && abortable);
    QCoreApplication::processEvents();
}

// While a network operation waits, the window goes on handling its events
// (repaints, the Abort button); outside of one nothing is called.
void TFormFTP::SetNetworkWaitMode(bool on) {
    networkWaitMode_ = on;
    SetSocketWaitHook(on ? std::function<void()>([] { QCoreApplication::processEvents(); }) : std::function<void()>());
}
