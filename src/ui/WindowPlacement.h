#pragma once

#include <optional>
#include <string>

// Where the main window sits, in the order the "Position" key stores it.
struct WindowPlacement {
    int top = 20;
    int left = 20;
    int width = 760;
    int height = 560;

    bool operator==(const WindowPlacement&) const = default;
};

// "top,left,width,height"; anything but four whole numbers gives nothing.
std::optional<WindowPlacement> ParsePosition(const std::string& text);
std::string FormatPosition(const WindowPlacement& placement);

// Shrinks the window to fit the desktop and moves it back onto it, so a
// position saved on a larger screen never leaves the window out of reach.
WindowPlacement FitToDesktop(WindowPlacement placement, int desktopWidth, int desktopHeight);
