/*
 * Converts the main window's placement to and from its stored "top,left,width,height" text, and
 * pulls a saved placement back onto the current desktop.
 */
#include "ui/WindowPlacement.h"

#include "app/ConfigStore.h"

#include <sstream>
#include <vector>

std::optional<WindowPlacement> ParsePosition(const std::string& text) {
    std::vector<int> numbers;
    std::istringstream fields(text);
    std::string field;
    while (std::getline(fields, field, ',')) {
        int value = 0;
        if (!ParseInteger(field, value)) return std::nullopt;
        numbers.push_back(value);
    }
    // getline yields no field for a trailing comma, so "1,2,3,4," would otherwise pass as four
    // numbers. The size test comes first, so back() is never reached on an empty text.
    if (numbers.size() != 4 || text.back() == ',') return std::nullopt;
    return WindowPlacement{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::string FormatPosition(const WindowPlacement& placement) {
    return std::to_string(placement.top) + "," + std::to_string(placement.left) + "," +
           std::to_string(placement.width) + "," + std::to_string(placement.height);
}

WindowPlacement FitToDesktop(WindowPlacement placement, int desktopWidth, int desktopHeight) {
    // The size is fixed first so the later moves use the final size: a 2000-wide window on a 1920
    // desktop becomes 1919 wide.
    if (placement.width > desktopWidth) placement.width = desktopWidth - 1;
    if (placement.height > desktopHeight) placement.height = desktopHeight - 1;
    if (placement.top < 0) placement.top = 0;
    if (placement.left < 0) placement.left = 0;
    // Example: left 1500 and width 800 on a 1920 desktop ends at 2300, so left becomes 1120.
    if (placement.left + placement.width > desktopWidth) placement.left = desktopWidth - placement.width;
    if (placement.top + placement.height > desktopHeight) placement.top = desktopHeight - placement.height;
    return placement;
}
