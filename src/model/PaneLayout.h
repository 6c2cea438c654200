#pragma once

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// The tight rows and columns the window's panes are built from.
QHBoxLayout* TightRow();
QVBoxLayout* TightColumn(QWidget* owner);
// A framed number below a list, with its hint.
QLabel* FooterValue(const char* hint, QWidget* parent);
