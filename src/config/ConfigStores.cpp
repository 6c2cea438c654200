/*
 * Opens the three settings files lazily as function-local statics in one folder. Start-up creates
 * that folder and then hands all three stores to the legacy migration.
 */
#include "config/ConfigStores.h"

#include "app/AppFolders.h"
#include "config/LegacyMigration.h"

ConfigStore& SettingsStore() {
    static ConfigStore store(SettingsFolder() + "parvane.ini");
    return store;
}

ConfigStore& FilterStore() {
    static ConfigStore store(SettingsFolder() + "filter.ini");
    return store;
}

ConfigStore& ConnectionStore() {
    static ConfigStore store(SettingsFolder() + "connect.ini");
    return store;
}

void SetUpFoldersAndStores() {
    std::string folder = SettingsFolder();
    // SettingsFolder() is joined straight to file names, so it ends in a separator; that last
    // character is dropped before the folder path is created.
    folder.pop_back();
    CreateFolderPath(folder);
    NoLegacySettings none;
    // Evaluating the arguments opens all three stores here.
    MigrateLegacySettings(SettingsStore(), FilterStore(), ConnectionStore(), none);
}
