/*
 * Shows a control's help text as a tooltip balloon when the user asks for a context menu on a
 * control that was given a help number. SetHelpNumber stores the number as a dynamic property and
 * installs one shared, function-static event filter. That filter reads the number back through
 * HelpNumber and looks up its text with ExtendedHintText.
 */
#include "ui/ExtendedHints.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kHelpNumber = "helpNumber";

class HintBalloons : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ContextMenu || !watched->isWidgetType())
            return false;
        auto* control = static_cast<QWidget*>(watched);
        const auto* request = static_cast<QContextMenuEvent*>(event);
        const QPoint where = request->reason() == QContextMenuEvent::Keyboard
                                 ? control->mapToGlobal(control->rect().center())
                                 : request->globalPos();
        QToolTip::showText(where, QString::fromStdString(ExtendedHintText(HelpNumber(control))), control);
        // Returning true consumes the event, so no context menu appears. For a number without
        // text, the empty string makes QToolTip hide any balloon instead.
        return true;
    }
};

HintBalloons& Balloons() {
    static HintBalloons balloons;
    return balloons;
}

}  // namespace

void SetHelpNumber(QWidget* control, int number) {
    control->setProperty(kHelpNumber, number);
    control->setContextMenuPolicy(Qt::DefaultContextMenu);
    control->installEventFilter(&Balloons());
}

// An unset property gives an invalid QVariant, whose toInt is 0.
int HelpNumber(const QWidget* control) { return control->property(kHelpNumber).toInt(); }
