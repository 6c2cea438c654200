#pragma once

#include <map>
#include <string>

// Where open and edit put their local copies of remote files: one sub-folder per remote folder, so
// same-named files of different folders never share a copy, while the same remote file always
// gets the same one. The copy keeps the remote name, which editors show.
class TemporaryCopies {
public:
    explicit TemporaryCopies(std::string root);

    // The copy's path for a remote path ("/"-form, name last); empty when its folder cannot be made.
    // The caller has checked that the name is a safe local name.
    std::string PathFor(const std::string& remotePath);

private:
    std::string root_;
    std::map<std::string, std::string> folders_; // remote folder -> local sub-folder
};
