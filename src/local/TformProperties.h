#pragma once

#include <QDialog>

#include <string>

// The properties of one local item: name, location, type, size, dates,
// permissions and owner, read when the dialog is made.
class TformProperties : public QDialog {
    Q_OBJECT

public:
    TformProperties(const std::string& path, const std::string& typeText, QWidget* parent = nullptr);

    // The value shown for a caption ("Size", "Owner", ...), for tests.
    QString Value(const QString& caption) const;
};
