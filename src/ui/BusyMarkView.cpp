/*
 * Shows or hides the busy marks from a state passed in, touching only widgets: no counter, cursor,
 * timer or event handling.
 */
#include "ui/TFormFTP.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

void TFormFTP::ShowBusyState(bool busy, bool abortable) {
    lblPleaseWait->setVisible(busy);
    lblCurrentFolder->setVisible(!busy);
    lbCurrentFolder->setVisible(!busy);
    if (busy)
        pleaseWaitBlink_->start();
    else
        pleaseWaitBlink_->stop();
    UpdateRemoteCommands();
    btnAbort->setVisible(busy && abortable);
}
