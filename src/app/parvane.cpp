/*
 * Starts the program: creates the Qt application, prepares the settings folder and stores, then
 * the version and log, logs the start and returns 0.
 */
#include "app/ConfigStores.h"
#include "app/DebugLog.h"
#include "app/LogSetup.h"

#include <QApplication>

int MyMain(int argc, char** argv) {
    QApplication app(argc, argv);
    // The stores and their migration are set up before logging is configured.
    SetUpFoldersAndStores();
    SetUpVersionAndLog();
    LOG("Application Initialized");
    return 0;
}
