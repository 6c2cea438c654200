#pragma once

#include <string>

// The log file: the "Logs" folder setting (DefaultLogsFolder when empty) and the executable's
// name with ".log" for its extension.
std::string DebugLogPath(const std::string& logsSetting, const std::string& programFolder,
                         const std::string& executablePath);

// The "logs" folder beside the program, unless the program may not write there (an installed
// program): then the "logs" folder of StateFolder().
std::string DefaultLogsFolder(const std::string& programFolder);

// Begins a fresh log at the path: the last run's file is removed and the log opened (with its
// banner). With noLogging nothing is touched and the log stays closed. A file that another running
// instance holds is left alone, and this process runs without a log.
bool OpenDebugLog(const std::string& path, bool noLogging);
