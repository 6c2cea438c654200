#include "session/BusyMark.h"

#include <QApplication>

void BusyMark::Begin(bool abortable) {
    ++counter_;
    if (cursorSet_) {
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet_ = true;
    }
    Show(abortable);
}

void BusyMark::End() {
    --counter_;
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
    Show(false);
}

void BusyMark::Show(bool abortable) {
    busy_ = counter_ > 0;
    SetNetworkWaitMode(busy_);
    QCoreApplication::processEvents();
    emit changed(busy_, abortable);
    QCoreApplication::processEvents();
}

void BusyMark::SetNetworkWaitMode(bool on) {
    networkWaitMode_ = on;
    // The waits run the event loop: input to the window now would start an operation inside this one.
    if (inputHold_ && on)
        qApp->installEventFilter(inputHold_);
    else if (inputHold_)
        qApp->removeEventFilter(inputHold_);
}
