#include "model/KeyFilter.h"

#include <QEvent>
#include <QKeyEvent>

KeyFilter::KeyFilter(QObject* owner, Handler handler, Handler ownKey)
    : QObject(owner), handler_(std::move(handler)), ownKey_(std::move(ownKey)) {}

void KeyFilter::Install(QObject* watched, Handler handler, Handler ownKey) {
    watched->installEventFilter(new KeyFilter(watched, std::move(handler), std::move(ownKey)));
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress)
        return handler_(static_cast<QKeyEvent*>(event));
    // An accepted override sends the key on as a key press instead of to the shortcut.
    if (event->type() == QEvent::ShortcutOverride && ownKey_ && ownKey_(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
