#pragma once

class QComboBox;

// The choices of a definition's "Encryption" key, in the key's order (0 plain ... 3 implicit TLS).
void FillEncryptionChoices(QComboBox& box);
