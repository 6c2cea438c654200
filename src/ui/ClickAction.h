#pragma once

#include <functional>

class QWidget;

// Runs action when the widget is clicked with the left mouse button (pictures, read-only fields).
void OnLeftClick(QWidget* widget, std::function<void()> action);
