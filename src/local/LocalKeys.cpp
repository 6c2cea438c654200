/*
 * Handles keys for the local pane's file list and folder tree, and each handler returns true when
 * it uses the key. The list takes Delete, Ctrl+A, F2, F5 and F7, and sends other unmodified or
 * shifted keys to type-ahead. The tree takes only Delete, F2 and F5 without modifiers.
 */
#include "local/LocalPane.h"

#include "model/FileListView.h"
#include "model/TypeAheadSelect.h"
#include "session/FtpSession.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeView>

bool LocalPane::lvLocalKeyDown(QKeyEvent* event) {
    // Keys that a caption editor passes on reach the view too; they are not the list's.
    if (QApplication::focusWidget() != list_->ActiveView())
        return false;
    // The keypad modifier is removed so that Ctrl with a keypad key still equals ControlModifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Delete:
        OnDeleteLocal();
        return true;
    case Qt::Key_A:
        if (modifiers == Qt::ControlModifier) {
            list_->ActiveView()->selectAll();
            return true;
        }
        break;
    case Qt::Key_F2:
        OnRenameLocal();
        return true;
    case Qt::Key_F5:
        // In the list, F5 starts refreshTimer_, whereas the tree's F5 calls OnRefreshLocal
        // directly.
        refreshTimer_->start();
        return true;
    case Qt::Key_F7:
        if (Action(Command::NewFolder)->isEnabled())
            Action(Command::NewFolder)->trigger();
        // F7 is consumed even when New Folder is disabled, so it never reaches type-ahead.
        return true;
    default:
        break;
    }
    // Chords with Ctrl, Alt or Meta are left for shortcuts. Shift passes so that capital letters
    // reach type-ahead.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return RunTypeAhead(*list_, entries_, event->text());
}

bool LocalPane::tvShellKeyDown(QKeyEvent* event) {
    // The tree handles keys only when it has focus and no modifier is held.
    if (QApplication::focusWidget() != tree_ || event->modifiers() != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Delete:
        OnDeleteShellFolder();
        return true;
    case Qt::Key_F2:
        tree_->edit(tree_->currentIndex());
        return true;
    case Qt::Key_F5:
        OnRefreshLocal();
        return true;
    default:
        return false;
    }
}
