#pragma once

#include "app/ConfigStore.h"

// The three process-wide stores in SettingsFolder(). Each is opened on first use, so code that runs
// before the start-up set-up (tests, for one) finds the same files.
ConfigStore& SettingsStore();    // parvane.ini
ConfigStore& FilterStore();      // filter.ini
ConfigStore& ConnectionStore();  // connect.ini

// Start-up: creates the settings folder, opens the stores and runs the one-time migration.
void SetUpFoldersAndStores();
