/*
 * An event filter that swallows user input aimed at one window while letting a single widget, and
 * everything inside it, through. Each event is mapped to the nearest widget up its parent chain.
 * Only widgets whose top-level window is the held window are blocked, so other windows keep
 * working.
 */
#include "ui/InputHold.h"

#include <QEvent>

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// The widget an object acts for: itself, or for an action or other helper its nearest widget owner.
QWidget* OwningWidget(QObject* object) {
    for (; object; object = object->parent())
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget;
    return nullptr;
}

}  // namespace

InputHold::InputHold(QWidget* window, QWidget* allowed) : QObject(window), window_(window), allowed_(allowed) {}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
    // Non-input events pass untouched. So does every event once the window is destroyed and
    // QPointer has cleared window_.
    if (!IsUserInput(event->type()) || !window_)
        return false;
    QWidget* widget = OwningWidget(watched);
    if (!widget || widget->window() != window_)
        return false;
    if (allowed_ && (widget == allowed_ || allowed_->isAncestorOf(widget)))
        return false;
    return true;
}
