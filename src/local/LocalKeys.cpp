#include "model/TypeAheadSelect.h"
#include "ui/FileListView.h"
#include "ui/TFormFTP.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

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
