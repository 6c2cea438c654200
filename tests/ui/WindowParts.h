#pragma once

#include <QAction>
#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

// A part of the main window found by its object name, as a person finds it on screen; a part that
// is not there fails the test.
template <typename Part = QAction>
Part* WindowPart(const QObject& window, const char* name) {
    Part* part = window.findChild<Part*>(QString::fromLatin1(name));
    if (!part)
        throw std::runtime_error(std::string("the window has no ") + name);
    return part;
}
