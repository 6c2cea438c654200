#include "app/AppFolders.h"
#include "app/CommandLineParameters.h"
#include "app/DebugLog.h"
#include "app/LogSetup.h"
#include "app/ToolTips.h"
#include "app/VersionString.h"
#include "config/ConfigStores.h"
#include "main/ParvaneApplication.h"
#include "ui/PromptForm.h"
#include "ui/QtUiFacade.h"
#include "ui/TFormFTP.h"
#include "ui/TdlgAbout.h"
#include "ui/TformCleanUp.h"
#include "ui/TformConfig.h"

#include <memory>
#include <stdexcept>

namespace {

// The version text and the process-wide log, from the settings store and the command line.
void SetUpVersionAndLog() {
    VersionString();
    const std::string path =
        DebugLogPath(SettingsStore().ReadString("General", "Logs", ""), ProgramFolder(), ExecutablePath());
    OpenDebugLog(path, ProcessCommandLine().FindSwitch("NOLOGGING") != 0);
}

void RunMainWindow(ParvaneApplication& app, std::unique_ptr<TformConfig>& config, TdlgAbout* splash) {
    TFormFTP mainWindow;
    if (splash != nullptr)
        splash->OnPictureClicked = [&mainWindow] { mainWindow.OpenMakerPage("/products/Parvane/Parvane.htm"); };
    formCleanUp = new TformCleanUp(&mainWindow);
    CreatePromptForm(&mainWindow);
    mainWindow.show();
    // Window managers keep it on top by its hint; without one it must be raised over the new window.
    if (splash != nullptr && splash->isVisible())
        splash->raise();
    if (!app.TerminationRequested())
        app.exec();
    // A signal leaves the loop without closing the window.
    if (app.TerminationRequested())
        mainWindow.EndWithoutQuestions();
    // The settings are saved before the main window goes, which is last.
    config.reset();
    formConfig = nullptr;
    formCleanUp = nullptr;
    if (splash != nullptr)
        splash->OnPictureClicked = nullptr;
}

}  // namespace

int MyMain(int argc, char** argv) {
    ParvaneApplication app(argc, argv);
    QtUiFacade desktop;
    ScopedUiFacade installed(desktop);
    try {
        SetUpFoldersAndStores();
        SetUpVersionAndLog();
        std::unique_ptr<TdlgAbout> splash;
        if (ProcessCommandLine().FindSwitch("NOSPLASH") == 0) {
            splash = std::make_unique<TdlgAbout>();
            splash->ShowAsSplash();
        }
        LOG("Application Initialized");
        InstallToolTipTiming();

        auto config = std::make_unique<TformConfig>();
        formConfig = config.get();
        LOG("formConfig created");
        RunMainWindow(app, config, splash.get());
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
        ShowExceptionBox(error);
        return 1;
    } catch (...) {
        const std::runtime_error unknown("");
        LOG_EXCEPTION(unknown);
        ShowExceptionBox(unknown);
        return 1;
    }
    return 0;
}
