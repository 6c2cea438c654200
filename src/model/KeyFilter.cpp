#include "model/KeyFilter.h"

#include <QEvent>
#include <QKeyEvent>

KeyFilter::KeyFilter(QObject* owner, Handler handler) : QObject(owner), handler_(std::move(handler)) {}

void KeyFilter::Install(QObject* watched, Handler handler) {
    watched->installEventFilter(new KeyFilter(watched, std::move(handler)));
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress)
        return handler_(static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}
