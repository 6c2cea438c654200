/*
 * Picks the command used to edit files when none is configured. It tries a fixed list of desktop
 * editors in order, takes the first whose program is executable in a PATH folder, and falls back
 * to "xdg-open".
 */
#include "config/DefaultEditor.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // Without PATH, only /usr/bin and /bin are searched.
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Using <= lets the piece after the last ':' be checked too. Empty pieces, as in "a::b" or a
    // trailing ':', are skipped.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string DefaultEditorCommand() {
    // The list order is the order of preference.
    static const std::pair<const char*, const char*> editors[] = {
        {"gedit", "gedit --wait"},
        {"kate", "kate --block"},
        {"gnome-text-editor", "gnome-text-editor --standalone"},
        {"mousepad", "mousepad"},
        {"xed", "xed"},
        {"pluma", "pluma"},
    };
    for (const auto& [program, command] : editors) {
        if (OnPath(program))
            return command;
    }
    return "xdg-open";
}
