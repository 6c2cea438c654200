/*
 * Runs an action when the left button is released over a widget, through an event filter parented
 * to that widget, so the filter goes when the widget goes.
 */
#include "ui/ClickAction.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

namespace {

class LeftClickFilter : public QObject {
public:
    LeftClickFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && action_)
            action_();
        // The event is never consumed; the widget still receives it.
        return false;
    }

private:
    std::function<void()> action_;
};

}  // namespace

void OnLeftClick(QWidget* widget, std::function<void()> action) {
    widget->installEventFilter(new LeftClickFilter(widget, std::move(action)));
}
