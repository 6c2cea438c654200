#include "session/WalkGuard.h"

namespace {

bool IsSameOrAncestor(const std::string& folder, const std::string& of) {
    return folder == "/" || of == folder || of.rfind(folder + "/", 0) == 0;
}

}  // namespace

bool WalkGuard::LeadsBack(const std::string& folder) const {
    for (const std::string& entered : path_)
        if (IsSameOrAncestor(folder, entered))
            return true;
    return false;
}
