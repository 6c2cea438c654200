#pragma once

#include <string>

// Full path of the running executable.
std::string ExecutablePath();

// Folder of the running executable, with a trailing "/".
std::string ProgramFolder();

// A file that travels with the program (help page, licence): beside the executable, as in the
// build tree, else in ../share/parvane/ of an installed tree. When neither holds it, the path
// beside the executable, for the message that it is missing.
std::string ProgramDataFile(const std::string& name);
// The same for a program in folder (with a trailing "/").
std::string ProgramDataFileIn(const std::string& folder, const std::string& name);

// The help page (see ProgramDataFile).
std::string HelpFilePath();

// $XDG_STATE_HOME (else ~/.local/state) + "/parvane/", with a trailing "/". Not created here.
std::string StateFolder();

// $XDG_CONFIG_HOME (else ~/.config) + "/Oxwold/parvane/", with a trailing "/". Not created here.
std::string SettingsFolder();

// Creates a folder and any missing parents; true when the folder exists afterwards.
bool CreateFolderPath(const std::string& path);
