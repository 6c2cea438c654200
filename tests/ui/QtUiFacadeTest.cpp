#include "ui/QtUiFacade.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The real save dialog: a name typed without extension gets the default one before the overwrite question.
TEST(QtUiFacadeTest, SaveDialogAsksAboutTheNameWithItsDefaultExtension) {
    const std::string folder = testenv::MakeTempDir("savedialog");
    std::ofstream(folder + "/log.txt") << "an earlier log";
    struct Case {
        bool replace;
        std::vector<std::string> chosen;
    };
    const Case cases[] = {{false, {}}, {true, {folder + "/log.txt"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replace ? "replace" : "keep");
        QString question;
        bool typed = false;
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                question = box->text();
                box->button(c.replace ? QMessageBox::Yes : QMessageBox::No)->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !typed) {
                typed = true;
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText("log");
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else if (dialog) {
                dialog->reject();  // the dialog stays open after "No"
            }
        });
        user.start();
        FileDialogRequest request;
        request.mode = FileDialogMode::SaveFile;
        request.caption = "Save log file";
        request.folder = folder;
        request.filter = "Log file (*.txt);;All files (*)";
        request.defaultSuffix = "txt";
        EXPECT_EQ(QtUiFacade().ChooseFiles(request), c.chosen);
        EXPECT_TRUE(question.startsWith("log.txt already exists.")) << question.toStdString();
    }
}

}  // namespace
