#include "ui/CompressionWiring.h"

#include "transfer/TransferService.h"
#include "ui/TFormFTP.h"

#include <QAction>

void WireCompression(TFormFTP& window) {
    QAction* toggle = window.actionCompress;
    TransferService& transfers = window.Transfers();
    toggle->setChecked(transfers.CompressionOn());
    QObject::connect(toggle, &QAction::toggled, &transfers, &TransferService::SetCompressionOn);
    QObject::connect(&transfers, &TransferService::compressionOnChanged, toggle, &QAction::setChecked);
    QObject::connect(&transfers, &TransferService::compressionOnChanged, &window, &TFormFTP::UpdateRemoteListColour);
}
