#pragma once

#include <string>
#include <vector>

// What an upload walk takes from one local folder: plain files and subfolders whose names do not
// begin with "." (the hidden ones), each in name order. Symbolic links are listed apart: with
// "NoShortcuts" on they are reported and skipped, otherwise a link to a file goes as a file and a
// link to a folder is walked as a folder.
struct LocalFolderContent {
    std::vector<std::string> files;
    std::vector<std::string> links;  // skipped shortcuts
    std::vector<std::string> folders;

    static LocalFolderContent Read(const std::string& folder, bool noShortcuts);
};
