/*
 * Reaches the installed facade as QtDialogs and runs the file-properties dialog through
 * ExecDialog, so a test's facade can answer it.
 */
#include "ui/QtDialogs.h"

#include "local/TformProperties.h"

#include <QApplication>

#include <stdexcept>

QtDialogs& Dialogs() {
    auto* dialogs = dynamic_cast<QtDialogs*>(&Ui());
    if (!dialogs) throw std::logic_error("the installed UiFacade runs no dialogs");
    return *dialogs;
}

void QtDialogs::ShowFileProperties(const std::string& path, const std::string& typeText) {
    TformProperties dialog(path, typeText, QApplication::activeWindow());
    ExecDialog(dialog);
}
