#include "ui/QtUiFacade.h"

#include "support/TestEnvironment.h"
#include "ui/TformEditing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <memory>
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

// The editing notice belongs to the main window; the user's click is the finish, its handle's end is not.
TEST(QtUiFacadeTest, EditingNoticeFinishesOnItsButtonAndClosesWithItsHandle) {
    QMainWindow window;
    window.show();
    QtUiFacade facade;
    const auto shownNotice = [&window]() -> TformEditing* {
        for (TformEditing* notice : window.findChildren<TformEditing*>("formEditing"))
            if (notice->isVisible())
                return notice;
        return nullptr;
    };
    int finished = 0;
    std::unique_ptr<NoticeHandle> clicked = facade.ShowEditingNotice("notes.txt", [&] { ++finished; });
    TformEditing* notice = shownNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), "Editing notes.txt");
    EXPECT_EQ(notice->btnFinished->text(), "Finished editing notes.txt");
    EXPECT_FALSE(notice->isModal());
    notice->btnFinished->click();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(shownNotice(), nullptr);
    clicked.reset();
    EXPECT_EQ(finished, 1);

    std::unique_ptr<NoticeHandle> dropped = facade.ShowEditingNotice("other.txt", [&] { ++finished; });
    ASSERT_NE(shownNotice(), nullptr);
    dropped.reset();
    EXPECT_EQ(shownNotice(), nullptr);
    EXPECT_EQ(finished, 1);
}

}  // namespace
