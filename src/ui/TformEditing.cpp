/*
 * Builds the non-modal notice that names the file still open in the external editor. It deletes
 * itself when closed, and its one default button closes it with Accepted.
 */
#include "ui/TformEditing.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TformEditing::TformEditing(const std::string& fileName, QWidget* parent) : QDialog(parent) {
    setObjectName("formEditing");
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    const QString name = QString::fromStdString(fileName);
    setWindowTitle("Editing " + name);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel("The editor is still open on '" + name +
                                "'.\nSave your changes there, then click below to upload them.",
                            this);
    layout->addWidget(text);
    btnFinished = new QPushButton("Finished editing " + name, this);
    btnFinished->setObjectName("btnFinished");
    btnFinished->setDefault(true);
    layout->addWidget(btnFinished);
    connect(btnFinished, &QPushButton::clicked, this, &QDialog::accept);
}
