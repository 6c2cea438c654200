#pragma once

#include <string>

class QWidget;

// The settings dialog's extended hints: every option control carries a help number, and a right
// click on it (or its context-menu key) shows that number's text in a balloon at the pointer (for
// the keyboard, at the centre of the control). Shown whatever "Enable hints" says: the user asked.
void SetHelpNumber(QWidget* control, int number);
int HelpNumber(const QWidget* control);

// The text of a help number; empty for a number that has none.
std::string ExtendedHintText(int number);
