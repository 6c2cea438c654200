#include "model/TypeAheadSelect.h"
#include "ui/FileListView.h"
#include "ui/TFormFTP.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeView>

bool TFormFTP::lvLocalKeyDown(QKeyEvent* event) {
    // Keys that a caption editor passes on reach the view too; they are not the list's.
    if (QApplication::focusWidget() != lvLocal->ActiveView())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Delete:
        OnDeleteLocal();
        return true;
    case Qt::Key_A:
        if (modifiers == Qt::ControlModifier) {
            lvLocal->ActiveView()->selectAll();
            return true;
        }
        break;
    case Qt::Key_F2:
        OnRenameLocal();
        return true;
    case Qt::Key_F5:
        oRefreshTimer->start();
        return true;
    default:
        break;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return RunTypeAhead(*lvLocal, localEntries, event->text());
}

bool TFormFTP::tvShellKeyDown(QKeyEvent* event) {
    if (QApplication::focusWidget() != tvShell || event->modifiers() != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Delete:
        OnDeleteShellFolder();
        return true;
    case Qt::Key_F2:
        tvShell->edit(tvShell->currentIndex());
        return true;
    case Qt::Key_F5:
        OnRefreshLocal();
        return true;
    default:
        return false;
    }
}
