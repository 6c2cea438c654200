/*
 * Holds every main-window command shortcut in one table, built on the first call and returned by
 * reference. Each entry ties a command's object name to its key text and to the scope where those
 * keys act.
 */
#include "ui/ShortcutTable.h"

const std::vector<ShortcutEntry>& ShortcutTable() {
    using S = ShortcutScope;
    // Built once on the first call. F5, F2, Del, F7 and the Backspace pair each appear twice, once
    // in each pane's scope.
    static const std::vector<ShortcutEntry> table = {
        {"actionHelpContents", "F1", S::Window},
        {"actionQuickConnect", "Ctrl+N", S::Window},
        {"actionFileExit", "Ctrl+Q", S::Window},
        {"actionShowHidden", "Ctrl+H", S::Window},
        {"actionGoToFolder", "Ctrl+L", S::Window},
        {"actionDownload", "Ctrl+D", S::Window},
        {"actionUpload", "Ctrl+U", S::Window},
        {"actionRefreshLocal", "F5", S::LocalSide},
        {"actionNavigateUpLocal", "Backspace; Alt+Up", S::LocalSide},
        {"actionRenameLocal", "F2", S::LocalList},
        {"actionDeleteLocal", "Del", S::LocalList},
        {"actionNewFolderLocal", "F7", S::LocalList},
        {"actionRefreshRemote", "F5", S::RemoteSide},
        {"actionNavigateUpRemote", "Backspace; Alt+Up", S::RemoteSide},
        {"actionRenameRemote", "F2", S::RemoteList},
        {"actionDeleteRemote", "Del", S::RemoteList},
        {"actionNewFolderRemote", "F7", S::RemoteList},
    };
    return table;
}
