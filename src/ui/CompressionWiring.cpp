/*
 * Binds the Compress action to the transfer service in both directions. The loop settles because
 * setChecked with the state already held emits no toggled, and each change recolours the remote
 * list.
 */
#include "transfer/TransferService.h"
#include "ui/TFormFTP.h"

#include <QAction>

void TFormFTP::WireCompression() {
    TransferService& transfers = *transfers_;
    actionCompress->setChecked(transfers.CompressionOn());
    connect(actionCompress, &QAction::toggled, &transfers, &TransferService::SetCompressionOn);
    connect(&transfers, &TransferService::compressionOnChanged, actionCompress, &QAction::setChecked);
    connect(&transfers, &TransferService::compressionOnChanged, this, &TFormFTP::UpdateRemoteListColour);
}
