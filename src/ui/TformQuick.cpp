/*
 * Builds the fixed-size quick-connect form: server, port, login and encryption fields, two option
 * boxes, and Connect and Cancel. The defaults are port 21, user anonymous, passive mode on and the
 * first encryption choice. When the server field's editing finishes, its text is replaced by what
 * StripFtpScheme returns for it.
 */
#include "ui/TformQuick.h"

#include "config/FtpAddress.h"
#include "ui/EncryptionChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates the field without a parent. It takes the dialog as parent once it is added to the
// layouts below.
QLineEdit* NewField(const char* name, const char* initial, const char* hint) {
    auto* field = new QLineEdit(initial);
    field->setObjectName(name);
    field->setToolTip(hint);
    return field;
}

}  // namespace

TformQuick::TformQuick(QWidget* owner) : QDialog(owner) {
    setObjectName("formQuick");
    setWindowTitle("Quick Connect");
    // Created in tab order: server, port, login, encryption, the boxes, the buttons.
    editServer = NewField("editServer", "", "The server address as a dns name or an IP address");
    editPort = NewField("editPort", "21", "TCP network port number to connect to");
    editName = NewField("editName", "anonymous", "Login using this username");
    editPassword = NewField("editPassword", "", "Login using this password");
    editPassword->setEchoMode(QLineEdit::Password);
    cbEncryption = new QComboBox;
    cbEncryption->setObjectName("cbEncryption");
    FillEncryptionChoices(*cbEncryption);
    cbEncryption->setCurrentIndex(0);  // quick connections are plain unless asked
    cbEncryption->setToolTip("Whether the connection is encrypted with TLS");
    cbPassive = new QCheckBox("Passive mode");
    cbPassive->setObjectName("cbPassive");
    cbPassive->setChecked(true);
    cbUseProxy = new QCheckBox("Use proxy server");
    cbUseProxy->setObjectName("cbUseProxy");
    btnConnect = new QPushButton("Connec&t");
    btnConnect->setObjectName("btnConnect");
    btnConnect->setDefault(true);
    btnCancel = new QPushButton("&Cancel");
    btnCancel->setObjectName("btnCancel");

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    layout->addLayout(fields);
    fields->addRow("Server", editServer);
    fields->addRow("Port", editPort);
    fields->addRow("Username", editName);
    fields->addRow("Password", editPassword);
    fields->addRow("Encryption", cbEncryption);
    auto* boxes = new QHBoxLayout;
    layout->addLayout(boxes);
    boxes->addWidget(cbPassive);
    boxes->addWidget(cbUseProxy);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch();
    buttons->addWidget(btnConnect);
    buttons->addWidget(btnCancel);
    // Fixes the window at the layout's preferred size, but never smaller than 282 by 152. Each
    // dimension takes the larger of the two separately.
    setFixedSize(sizeHint().expandedTo(QSize(282, 152)));

    connect(btnConnect, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // editingFinished fires on Enter and when the field loses focus, so the server text is
    // rewritten either way.
    connect(editServer, &QLineEdit::editingFinished, this,
            [this] { editServer->setText(QString::fromStdString(StripFtpScheme(editServer->text().toStdString()))); });
}
