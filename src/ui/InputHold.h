#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Holds back keyboard and mouse input to one window's own widgets and actions while a network
// operation waits in the event loop, so that nothing starts a second operation inside the first.
// One widget (the Abort button) stays usable; dialogs, questions and other top-level windows are
// separate windows and are not touched.
class InputHold : public QObject {
    Q_OBJECT

public:
    InputHold(QWidget* window, QWidget* allowed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> allowed_;
};
