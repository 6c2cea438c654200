#pragma once

#include <QObject>
#include <QPointer>

// The one "busy" state of the program. Network waits run the event loop, so
// anything that would start another network operation asks here first: the
// mark is up while an operation runs, while the remote list is rebuilt and
// while a transfer runs.
class BusyMark : public QObject {
    Q_OBJECT

public:
    explicit BusyMark(QObject* parent = nullptr) : QObject(parent) {}

    // Begin and End nest; the mark shows from the first Begin to the last End.
    void Begin(bool abortable = false);
    void End();
    bool IsBusy() const { return busy_ || listRebuilding_ || transferRunning_; }

    void SetListRebuilding(bool rebuilding) { listRebuilding_ = rebuilding; }
    void SetTransferRunning(bool running) { transferRunning_ = running; }
    bool TransferRunning() const { return transferRunning_; }

    // While a network operation waits, the program goes on handling its events
    // (repaints, the Abort button); outside of one the session's sockets wait quietly.
    bool NetworkWaitMode() const { return networkWaitMode_; }
    void SetNetworkWaitMode(bool on);

    // The window's input filter, put in front of the whole application during network waits.
    void SetInputHold(QObject* filter) { inputHold_ = filter; }

    // Forgets every Begin without an End (the window starts afresh when first shown).
    void Reset() { counter_ = 0; }

signals:
    // The mark went up or down; abortable: an Abort button makes sense now.
    void changed(bool busy, bool abortable);

private:
    void Show(bool abortable);

    int counter_ = 0;
    bool busy_ = false;
    bool cursorSet_ = false;
    bool listRebuilding_ = false;
    bool transferRunning_ = false;
    bool networkWaitMode_ = false;
    QPointer<QObject> inputHold_;
};
