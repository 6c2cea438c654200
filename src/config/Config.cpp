/*
 * Holds the one ProgramSettings object of the process, filled from the settings store the first
 * time it is asked for. LoadSettings re-reads it, and SaveSettings writes it back and turns a
 * store failure into one logged message.
 */
#include "config/Config.h"

#include "app/DebugLog.h"
#include "config/ConfigStores.h"

ProgramSettings& TheProgramSettings() {
    // A function-local static is initialised once, on the first call, so the first reader already
    // sees loaded values.
    static ProgramSettings settings = [] {
        ProgramSettings loaded;
        loaded.Load(SettingsStore());
        return loaded;
    }();
    return settings;
}

void LoadSettings() { TheProgramSettings().Load(SettingsStore()); }

bool SaveSettings(std::string* failureText) {
    std::string error;
    if (TheProgramSettings().Save(SettingsStore(), error))
        return true;
    // The store's reason comes through Save's error argument.
    const std::string text = "Failed to save program settings - " + error;
    LOG("%s", text.c_str());
    if (failureText != nullptr)
        *failureText = text;
    return false;
}
