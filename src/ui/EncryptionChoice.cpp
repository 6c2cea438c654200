/*
 * Fills a combo box with the four encryption choices in key order and preselects index 1.
 */
#include "ui/EncryptionChoice.h"

#include <QComboBox>

void FillEncryptionChoices(QComboBox& box) {
    box.addItems({"Plain FTP (no encryption)", "Explicit TLS if the server offers it", "Require explicit TLS",
                  "Implicit TLS (port 990)"});
    box.setCurrentIndex(1);
}
