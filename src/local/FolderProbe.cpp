#include "local/FolderProbe.h"

#include "local/LocalFill.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

bool FolderAcceptsFiles(const std::string& folder) {
    // mkstemp never opens a file that is already there, so the probe cannot touch the user's files.
    const std::string pattern = JoinLocalPath(folder, "STEST999XXXXXX");
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    const int descriptor = ::mkstemp(path.data());
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    ::unlink(path.data());
    return true;
}
