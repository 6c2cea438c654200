#pragma once

#include <vector>

// Where a command's shortcut acts: anywhere in the window, or only while the keyboard focus is
// in one pane's list (or its list or folder tree).
enum class ShortcutScope { Window, LocalList, LocalSide, RemoteList, RemoteSide };

struct ShortcutEntry {
    const char* action;  // the command's object name
    const char* keys;    // portable key text; several sequences separated by "; "
    ShortcutScope scope;
};

// Every command shortcut of the main window. The lists' own keys (Enter, Ctrl+A, typing) are
// not commands and are not listed.
const std::vector<ShortcutEntry>& ShortcutTable();
