#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;

// Routes the key presses of a widget to a handler; a handler that returns
// true has consumed the key.
class KeyFilter : public QObject {
public:
    using Handler = std::function<bool(QKeyEvent*)>;

    // Installs itself on watched, which owns it. Keys for which ownKey holds reach the handler
    // before any command shortcut bound to them.
    static void Install(QObject* watched, Handler handler, Handler ownKey = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyFilter(QObject* owner, Handler handler, Handler ownKey);

    Handler handler_;
    Handler ownKey_;
};
