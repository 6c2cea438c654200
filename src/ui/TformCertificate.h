#pragma once

#include "facade/UiFacade.h"

#include <QDialog>

class QPushButton;

// Shows a server certificate that did not verify and asks whether to trust it.
class TformCertificate : public QDialog {
    Q_OBJECT

public:
    // Dialog results besides Rejected (Cancel); Accepted is not one of them, so nothing trusts by accident.
    static constexpr int TrustOnceResult = 2;
    static constexpr int AlwaysTrustResult = 3;

    explicit TformCertificate(const CertificateQuestion& question, QWidget* parent = nullptr);

    QPushButton* btnTrustOnce = nullptr;
    QPushButton* btnAlwaysTrust = nullptr;
    QPushButton* btnCancel = nullptr;
};
