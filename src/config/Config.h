#pragma once

#include "config/ProgramSettings.h"

// The program settings of this run, read by every part through their accessors. Loaded from the
// settings store on first use.
ProgramSettings& TheProgramSettings();

// Re-reads every key from the settings store.
void LoadSettings();

// Writes the settings to the settings store. A failure is logged as
// "Failed to save program settings - <reason>" and that text is returned in failureText.
bool SaveSettings(std::string* failureText = nullptr);
