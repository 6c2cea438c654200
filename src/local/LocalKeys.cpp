#include "local/LocalPane.h"

#include "model/FileListView.h"
#include "model/TypeAheadSelect.h"
#include "session/FtpSession.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeView>

bool LocalPane::lvLocalKeyDown(QKeyEvent* event) {
    // Keys that a caption editor passes on reach the view too; they are not the list's.
    if (QApplication::focusWidget() != w_.list->ActiveView())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Delete:
        OnDeleteLocal();
        return true;
    case Qt::Key_A:
        if (modifiers == Qt::ControlModifier) {
            w_.list->ActiveView()->selectAll();
            return true;
        }
        break;
    case Qt::Key_F2:
        OnRenameLocal();
        return true;
    case Qt::Key_F5:
        refreshTimer_->start();
        return true;
    case Qt::Key_F7:
        if (w_.newFolder->isEnabled())
            w_.newFolder->trigger();
        return true;
    default:
        break;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return RunTypeAhead(*w_.list, entries_, event->text());
}

bool LocalPane::tvShellKeyDown(QKeyEvent* event) {
    if (QApplication::focusWidget() != w_.tree || event->modifiers() != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Delete:
        OnDeleteShellFolder();
        return true;
    case Qt::Key_F2:
        w_.tree->edit(w_.tree->currentIndex());
        return true;
    case Qt::Key_F5:
        OnRefreshLocal();
        return true;
    default:
        return false;
    }
}
