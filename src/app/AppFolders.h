#pragma once

#include <string>

// Full path of the running executable.
std::string ExecutablePath();

// Folder of the running executable, with a trailing "/".
std::string ProgramFolder();

// The help page beside the executable.
std::string HelpFilePath();

// $XDG_CONFIG_HOME (else ~/.config) + "/Oxwold/parvane/", with a trailing "/". Not created here.
std::string SettingsFolder();

// Creates a folder and any missing parents; true when the folder exists afterwards.
bool CreateFolderPath(const std::string& path);
