#include "session/BusyMark.h"

#include "ftp/TcpSocket.h"

#include <QApplication>

#include <chrono>

namespace {

// The sockets call the hook before every read: on a fast link a pass of the event loop each time
// would cost more than the transfer itself, and the window needs far fewer.
void RunEventLoopPaced() {
    using Clock = std::chrono::steady_clock;
    constexpr auto interval = std::chrono::milliseconds(20);
    static Clock::time_point last;
    const Clock::time_point now = Clock::now();
    if (now - last < interval)
        return;
    last = now;
    QCoreApplication::processEvents();
}

}  // namespace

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
    SetSocketWaitHook(on ? std::function<void()>(RunEventLoopPaced) : std::function<void()>());
}
