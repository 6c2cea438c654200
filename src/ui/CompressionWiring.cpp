#include "ui/CompressionWiring.h"

#include "transfer/TransferCompression.h"
#include "ui/TFormFTP.h"

#include <QAction>

void WireCompression(TFormFTP& window) {
    QAction* toggle = window.actionCompress;
    // A read-only connection keeps the toggle's check but sends nothing compressed.
    InstallCompression(window.transferHooks,
                       std::make_shared<TransferCompression>(window.Session(), window.Transfers(),
                                                             window.transferHooks, window.temporaryFolder),
                       [toggle] { return toggle->isEnabled() && toggle->isChecked(); });
}
