#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;

// Routes the key presses of a widget to a handler; a handler that returns
// true has consumed the key.
class KeyFilter : public QObject {
public:
    using Handler = std::function<bool(QKeyEvent*)>;

    // Installs itself on watched, which owns it.
    static void Install(QObject* watched, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyFilter(QObject* owner, Handler handler);

    Handler handler_;
};
