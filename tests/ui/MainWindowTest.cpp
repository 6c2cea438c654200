#include "ui/TFormFTP.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>

namespace {

TEST(MainWindowTest, StartsWithTheInitialCommandStates) {
    TFormFTP form;
    form.show();
    for (QAction* enabled : {form.actionConnect, form.actionQuickConnect, form.actionSettings, form.actionFileExit,
                             form.actionHelpContents, form.actionAbout, form.actionHome, form.actionRefreshLocal,
                             form.actionNavigateUpLocal, form.actionLicense, form.actionViewLog,
                             form.actionViewFolders, form.actionFilter, form.actionFilterForm,
                             form.actionGetVersion, form.actionConnectMenu}) {
        EXPECT_TRUE(enabled->isEnabled()) << enabled->objectName().toStdString();
    }
    for (QAction* disabled : {form.actionDisconnect, form.actionDownload, form.actionUpload,
                              form.actionRefreshRemote, form.actionRemoteStartup, form.actionSyncBrowse}) {
        EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
    }
    EXPECT_FALSE(form.actionCompress->isChecked());
    EXPECT_TRUE(form.mStartupTimer->isActive());
    EXPECT_EQ(form.StatusText(1), "Disconnected");
}

}  // namespace
