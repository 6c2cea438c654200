/*
 * Builds the pane layouts with small fixed margins and spacing, and the footer labels. A row is
 * returned without a parent for the caller to add, while a column installs itself on its owner.
 */
#include "model/PaneLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QHBoxLayout* TightRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    return row;
}

QVBoxLayout* TightColumn(QWidget* owner) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QLabel* FooterValue(const char* hint, QWidget* parent) {
    auto* label = new QLabel("0", parent);
    label->setToolTip(hint);
    label->setMinimumWidth(60);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}
